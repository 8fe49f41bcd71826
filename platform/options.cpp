/*
 * Parses the command line and prints the usage, both from the one table kOptions, so that an
 * option's spelling, help, mode and storage stay together. parse_command_line first looks for an
 * option that works alone, then applies the rest in order, and only at the end checks whether the
 * given options fit each other and the build. The apply functions return an empty string or the
 * message that failure turns into exit code 2. The usage functions filter the same table by mode,
 * so a build without a window neither lists nor accepts the window's options.
 */
#include "platform/options.h"

#include <charconv>
#include <sstream>

#include "platform/format.h"
#include "platform/language_pack.h"

namespace kc {

namespace {

// alone: the option does its work instead of running the program.
enum class Mode { both, window, headless, alone };

// One option: its name, the name of its value ("" for a flag), what it
// does, which mode reads it, and how it is stored ("" when fine, else what
// is wrong with the value; none for the options that work alone, which
// parse_command_line answers itself).
struct OptionDef {
    const char* name;
    const char* value;
    const char* help;
    // Checked against --headless only after all options are read; see the end of
    // parse_command_line.
    Mode mode;
    std::string (*apply)(ProgramOptions&, const std::string&);
};

// The whole text must be the number: "12x", an empty string, a leading space and a leading + are
// refused, as is a value too large for T. With "12x", `out` has already become 12 when false is
// returned, so callers must not use it after a failure.
template <class T>
bool parse_number(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first x, so "1280x720" gives 1280 and 720, while in "1280x720x2" the second part
// "720x2" is no number. The fields may be half set when this fails, which does no harm because
// parse_command_line then returns no options.
std::string apply_size(ProgramOptions& o, const std::string& value) {
    auto x = value.find('x');
    if (x == std::string::npos || !parse_number(std::string_view(value).substr(0, x), o.width) ||
        !parse_number(std::string_view(value).substr(x + 1), o.height) || o.width < 1 || o.height < 1 ||
        o.width > 16384 || o.height > 16384)
        return "--size takes WIDTHxHEIGHT in pixels, such as 1280x720, not \"" + value + "\"";
    return "";
}

std::string apply_log_level(ProgramOptions& o, const std::string& value) {
    if (value == "error") o.log_level = LogLevel::error;
    else if (value == "info") o.log_level = LogLevel::info;
    else return "--log-level takes error or info, not \"" + value + "\"";
    return "";
}

std::string apply_frames(ProgramOptions& o, const std::string& value) {
    if (!parse_number(std::string_view(value), o.frames) || o.frames < 1)
        return "--frames takes a positive number of frames, not \"" + value + "\"";
    return "";
}

std::string apply_click(ProgramOptions& o, const std::string& value) {
    // The last @ separates the frame, so a path may itself hold one: "a@b@30" is node "a@b" at
    // frame 30. An @ at position 0 would leave an empty path and is refused.
    auto at = value.rfind('@');
    ScriptedClick click;
    if (at == std::string::npos || at == 0 || !parse_number(std::string_view(value).substr(at + 1), click.frame) ||
        click.frame < 0)
        return "--click takes NODE_PATH@FRAME, not \"" + value + "\"";
    click.path = value.substr(0, at);
    // Appended, where the other options overwrite their field, so --click can be repeated.
    o.clicks.push_back(click);
    return "";
}

std::string apply_monkey(ProgramOptions& o, const std::string& value) {
    if (!parse_number(std::string_view(value), o.monkey_events) || o.monkey_events < 1)
        return "--monkey takes a positive number of events, not \"" + value + "\"";
    return "";
}

std::string apply_seed(ProgramOptions& o, const std::string& value) {
    if (!parse_number(std::string_view(value), o.seed)) return "--seed takes a whole number, not \"" + value + "\"";
    return "";
}

std::string apply_language(ProgramOptions& o, const std::string& value) {
    // Checks only the form of the names, with the same rule that import_pack applies to a pack's
    // folder. Whether such a pack exists is not looked at here. The setting is stored as it was
    // written, with its plus signs.
    if (language_codes(value).empty())
        return "--language takes a pack's folder name (en, ur) or two joined by +, not \"" + value + "\"";
    o.language = value;
    return "";
}

// The order of the rows is the order in the usage. A row with an empty value string is a flag, and
// its apply function is called with an empty string. A row with a null apply must be answered in
// the first loop of parse_command_line, because the second loop calls apply without testing it.
const OptionDef kOptions[] = {
    {"--headless", "", "run a script without a window and print the trace", Mode::headless,
     [](ProgramOptions& o, const std::string&) { return o.headless = true, std::string(); }},
    {"--script", "FILE|-", "the script for --headless (- reads standard input)", Mode::headless,
     [](ProgramOptions& o, const std::string& v) { return o.script = v, std::string(); }},
    {"--prefs", "DIR", "keep the preferences in DIR/prefs.json, as the window does (default: in memory)",
     Mode::headless, [](ProgramOptions& o, const std::string& v) { return o.prefs_dir = v, std::string(); }},
    {"--monkey", "EVENTS",
     "instead of a script, EVENTS random presses, keys, sliders, waits, restarts and ad outcomes, checking the "
     "app's promises after each (docs/reliability.md)",
     Mode::headless, apply_monkey},
    {"--seed", "S", "the monkey's seed (default 1): the same seed, the same run", Mode::headless, apply_seed},
    {"--content", "DIR",
     "the pictures, sounds and scene (default: content/ beside the program, else ../share/kidcards from it)",
     Mode::both, [](ProgramOptions& o, const std::string& v) { return o.content_dir = v, std::string(); }},
    {"--scene", "FILE", "the scene to load (default: the shipped scene)", Mode::both,
     [](ProgramOptions& o, const std::string& v) { return o.scene_file = v, std::string(); }},
    {"--help", "", "print this and exit", Mode::alone, nullptr},
    {"--version", "", "print the version and exit", Mode::alone, nullptr},
    {"--dump-lessons", "", "print the lesson table as JSON (read by tools/make_scene.py)", Mode::alone, nullptr},
    {"--language", "LANG",
     "start with the cards in LANG: en, ur, en+ur (both) or another pack's folder name "
     "under content/lang; kept for later starts",
     Mode::both, apply_language},
    {"--check-pack", "DIR",
     "report each word and sound a language pack's folder lacks, each sound outside the "
     "loudness band and each word its font cannot draw; exit 1 if anything is missing",
     Mode::both, [](ProgramOptions& o, const std::string& v) { return o.check_pack = v, std::string(); }},
    {"--fullscreen", "", "fill the screen instead of a 1280x720 window", Mode::window,
     [](ProgramOptions& o, const std::string&) { return o.fullscreen = true, std::string(); }},
    {"--size", "WxH", "the window's size (default 1280x720)", Mode::window, apply_size},
    {"--android", "", "behave as on Android (Escape is the back key)", Mode::window,
     [](ProgramOptions& o, const std::string&) { return o.android = true, std::string(); }},
    {"--mute", "", "no sound", Mode::window,
     [](ProgramOptions& o, const std::string&) { return o.mute = true, std::string(); }},
    {"--kiosk", "",
     "full screen, the pointer and keyboard kept in the window, and no way out but the parents' "
     "corner's Quit behind the grown-ups' gate; kept for later starts until turned off there",
     Mode::window, [](ProgramOptions& o, const std::string&) { return o.kiosk = true, std::string(); }},
    {"--log-level", "LEVEL", "error (default) or info", Mode::window, apply_log_level},
    {"--frames", "N", "run N frames, then exit", Mode::window, apply_frames},
    {"--screenshot", "FILE", "with --frames: save the window as a PNG at the end", Mode::window,
     [](ProgramOptions& o, const std::string& v) { return o.screenshot = v, std::string(); }},
    {"--click", "PATH@FRAME", "press the button at PATH at that frame (repeatable)", Mode::window, apply_click},
};

const std::pair<const char*, const char*> kKeys[] = {
    {"Escape, Backspace",
     "the open screen's way home: a level's home button, the sound panel's or the "
     "grown-ups' gate's close button (with --android Escape is the back key)"},
    {"Left, Right", "the open level's previous and next arrows"},
    {"Tab, Enter, space", "move a focus through the buttons and press the focused one"},
    {"F11", "full screen on or off (not in kiosk mode)"},
    {"M", "mute or unmute the music and the voices (kept for later starts)"},
};

// Null until set_script_usage is called; command_line_usage then leaves the script section out.
std::string (*script_commands)() = nullptr;

// find_option asks this too, so in a build without a window --size is reported as an unknown
// option, not as one used in the wrong mode.
bool offered(const OptionDef& def, bool has_window) { return has_window || def.mode != Mode::window; }

const OptionDef* find_option(const std::string& name, bool has_window) {
    for (const OptionDef& def : kOptions)
        if (name == def.name && offered(def, has_window)) return &def;
    return nullptr;
}

std::string spelled(const OptionDef& def) { return *def.value ? std::string(def.name) + " " + def.value : def.name; }

// One mode's line of the usage: `lead` ("usage: kidcards"), then its
// options, wrapped under the first one.
std::string synopsis(const std::string& lead, bool headless, bool has_window) {
    std::string out, line = lead;
    for (const OptionDef& def : kOptions) {
        bool mine = def.mode == Mode::both || def.mode == (headless ? Mode::headless : Mode::window);
        if (!mine || !offered(def, has_window)) continue;
        // --headless stands without brackets because its line of the usage requires it; the other
        // options are optional there.
        std::string word = std::string_view(def.name) == "--headless" ? spelled(def) : "[" + spelled(def) + "]";
        // The 1 is the space before the word. A continuation line starts with as many spaces as
        // `lead` has characters, 15 for "usage: kidcards", so the options line up under the first
        // one.
        if (line.size() + 1 + word.size() > 80) {
            out += line + "\n";
            line = std::string(lead.size(), ' ');
        }
        line += " " + word;
    }
    return out + line + "\n";
}

// Leaves the options empty, so the caller has only the exit code and the text to act on. The
// message may quote an argument as it was typed, hence printable().
ParsedCommandLine failure(const std::string& message) {
    return ParsedCommandLine{std::nullopt, 2,
                             "error: " + printable(message) + "\n(kidcards --help lists the options)\n"};
}

}  // namespace

std::string help_row(const std::string& left, const std::string& help, std::size_t column) {
    std::string out, line = left;
    // At least two spaces must separate the columns: with column 25, a left part of 23 characters
    // still shares its line with the help, and one of 24 gets a line to itself.
    if (line.size() + 2 > column) {
        out = line + "\n";
        line.clear();
    }
    line.resize(column, ' ');
    // Without this flag, a word too long for the width would push out a line holding nothing but
    // padding. It also keeps the first word from getting a space in front, which would shift it
    // off the column.
    bool empty = true;  // no word yet on this line
    // Splitting at white space means that line breaks or double spaces in a help text do not
    // survive.
    std::istringstream words(help);
    for (std::string word; words >> word; empty = false) {
        if (!empty && line.size() + 1 + word.size() > 80) {
            out += line + "\n";
            line = std::string(column, ' ');
            empty = true;
        }
        line += (empty ? "" : " ") + word;
    }
    return out + line + "\n";
}

// Has to be called before parse_command_line for --help to include the script commands. The
// function is called each time the usage is built, not here.
void set_script_usage(std::string (*usage)()) { script_commands = usage; }

std::string command_line_usage(bool has_window) {
    std::string out;
    if (has_window) out += synopsis("usage: kidcards", false, true);
    // Seven spaces are as wide as "usage: ", so the second line's program name stands under the
    // first one's.
    out += synopsis(has_window ? "       kidcards" : "usage: kidcards", true, has_window);
    std::string alone;
    for (const OptionDef& def : kOptions)
        if (def.mode == Mode::alone) alone += std::string(alone.empty() ? "" : " | ") + def.name;
    out += "       kidcards " + alone + "\n\n";
    for (const OptionDef& def : kOptions) {
        if (!offered(def, has_window)) continue;
        out += help_row("  " + spelled(def), def.help, 25);
    }
    if (has_window) {
        out += "\nkeys in the window:\n";
        for (const auto& [keys, help] : kKeys) out += help_row("  " + std::string(keys), help, 25);
    }
    if (script_commands) out += "\n" + script_commands();
    return out;
}

ParsedCommandLine parse_command_line(int argc, const char* const* argv, bool has_window, const std::string& version) {
    // An option that works alone wins wherever it stands.
    ProgramOptions o;
    // Looks at every argument, including one that would be another option's value, so "--script
    // --help" prints the usage. Nothing before it is checked, and even a command line with errors
    // gets its answer.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") return ParsedCommandLine{std::nullopt, 0, command_line_usage(has_window)};
        if (arg == "--version") return ParsedCommandLine{std::nullopt, 0, "kidcards " + version + "\n"};
        if (arg == "--dump-lessons") {
            // Unlike --help and --version, this returns options instead of a text, and leaves the
            // printing to the caller. Other options on the line are dropped, as none has been
            // applied yet.
            o.dump_lessons = true;
            return ParsedCommandLine{o, 0, ""};
        }
    }
    std::vector<const OptionDef*> given;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const OptionDef* def = find_option(arg, has_window);
        if (!def) return failure("unknown option " + arg);
        std::string value;
        if (*def->value) {
            if (i + 1 >= argc) return failure(arg + " needs a value");
            // The next argument is taken whatever it looks like, which lets "-" through as the
            // script's name. The increment keeps it from being read as an option.
            value = argv[++i];
        }
        // Applied in the order given, so when an option that sets a single field is repeated, the
        // last one counts.
        if (std::string wrong = def->apply(o, value); !wrong.empty()) return failure(wrong);
        given.push_back(def);
    }
    if (!o.check_pack.empty()) return ParsedCommandLine{o, 0, ""};  // checks a folder and exits, in any build
    // Waits until everything is read, because --headless may stand after the options that depend
    // on it: "--script FILE --headless" is valid.
    for (const OptionDef* def : given) {
        if (o.headless && def->mode == Mode::window) return failure(std::string(def->name) + " is not for --headless");
        if (!o.headless && def->mode == Mode::headless)
            return failure(std::string(def->name) + " is only for --headless");
    }
    if (!o.headless && !has_window) return failure("this build has no window; run with --headless");
    if (o.headless && o.script.empty() && o.monkey_events == 0)
        return failure("--headless needs --script FILE (or - for standard input) or --monkey EVENTS");
    if (!o.script.empty() && o.monkey_events > 0) return failure("--script and --monkey do not go together");
    // A negative frame count stands for no --frames, since apply_frames accepts nothing below 1.
    // Without a last frame there would be no end at which to save the picture.
    if (!o.screenshot.empty() && o.frames < 0) return failure("--screenshot needs --frames N");
    return ParsedCommandLine{o, 0, ""};
}

}  // namespace kc
