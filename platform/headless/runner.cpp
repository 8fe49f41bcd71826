/*
 * Runs a program from a text script, without a window, and writes its trace to a stream.
 * run_script() reads all the lines, checks the form of each one, and only then runs them in order
 * through a Runner, which owns the backend, preferences, engine and recordings. Each line is
 * looked up in the kVerbs table, whose handlers serve both passes: they check their arguments each
 * time and act only on a live line. The scene is loaded at the first live command that needs it,
 * so device setup can come before. Faults in a line travel as ScriptError, a bad scene as
 * LoadError.
 */
#include "platform/headless/runner.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "platform/content_dir.h"
#include "platform/format.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/recordings_dir.h"
#include "platform/regular_file.h"
#include "platform/settings.h"

namespace kc {

namespace {

// Thrown for any fault in a script line, without its line number; run_script() adds the number and
// ends the run with 2.
struct ScriptError {
    std::string message;
};

// Splits at any run of white space, so no word is ever empty and a blank line gives an empty list.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The text after the first `skip` words, with its own spacing kept.
std::string rest_after(const std::string& line, std::size_t skip) {
    // Each round steps over the blanks and then over one word. With skip 2, "call A.B  two  words"
    // gives "two  words"; a line that ends within the skipped words gives "".
    std::size_t pos = 0;
    for (std::size_t i = 0; i < skip; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return "";
    }
    pos = line.find_first_not_of(" \t", pos);
    return pos == std::string::npos ? "" : line.substr(pos);
}

float parse_float(const std::string& s) {
    float v = 0;
    // read_float() also accepts "inf" and "nan", which would upset clocks and sliders, so only
    // finite values pass.
    if (!read_float(s, v) || !std::isfinite(v)) throw ScriptError{"expected a number, found \"" + s + "\""};
    return v;
}

// One tick or wait runs at most a day of the app's clock: longer would take
// hours, and a wait of 1e30 s would never end (the clock's 32-bit float stops
// advancing long before).
constexpr long long kMaxFrames = 24 * 60 * 60 * 60;
// The same day as kMaxFrames, in seconds: 86400, against 5184000 frames.
constexpr float kMaxWait = 24 * 60 * 60;
// A take is cut to a few seconds; a file this long is not one.
constexpr std::size_t kMaxTakeFileBytes = 64u << 20;

// The whole word must be digits: "10x" stops early and "-1" is below 0, and both are refused. A
// number too large for 64 bits fails in from_chars, before the limit is looked at.
long long parse_count(const std::string& s) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < 0)
        throw ScriptError{"expected a frame count, found \"" + s + "\""};
    if (v > kMaxFrames)
        throw ScriptError{"at most " + std::to_string(kMaxFrames) + " frames (a day) in one tick, not " + s};
    return v;
}

// A value outside 32 bits is an error of from_chars, so 2147483648 is refused rather than wrapped.
std::int32_t parse_int(const std::string& s) {
    std::int32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
        throw ScriptError{"expected a 32-bit integer, found \"" + s + "\""};
    return v;
}

// YYYY-MM-DD, a real day of the Gregorian calendar, as YYYYMMDD.
int parse_date(const std::string& s) {
    int y = 0, m = 0, d = 0;
    // The length is tested first, since the positions read below exist only in a text of 10
    // characters.
    bool form = s.size() == 10 && s[4] == '-' && s[7] == '-';
    auto digits = [&](std::size_t at, std::size_t n, int& v) {
        auto [p, ec] = std::from_chars(s.data() + at, s.data() + at + n, v);
        return ec == std::errc() && p == s.data() + at + n;
    };
    // from_chars accepts a minus sign, so "-1" can pass as a month here; the range test below
    // refuses it.
    form = form && digits(0, 4, y) && digits(5, 2, m) && digits(8, 2, d);
    static const int days_in[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month is tested before it indexes days_in. For 2028-02-29 the year is a leap year, so
    // the limit is 28 + 1 and the day passes; in 2027 it does not.
    if (!form || y < 1970 || m < 1 || m > 12 || d < 1 || d > days_in[m - 1] + (m == 2 && leap))
        throw ScriptError{"expected a date YYYY-MM-DD, found \"" + s + "\""};
    // The digits are packed so that later dates compare greater: 2026-01-01 becomes 20260101.
    return y * 10000 + m * 100 + d;
}

// Reads and decodes a WAV file, turning either failure into a ScriptError that names the file. The
// size limit is handed to the reader.
Clip read_take(const std::string& file) {
    std::string why;
    auto bytes = read_regular_file(file, kMaxTakeFileBytes, &why);
    if (!bytes) throw ScriptError{"cannot read \"" + file + "\": " + why};
    auto clip = decode_wav(*bytes, &why);
    if (!clip) throw ScriptError{file + ": " + why};
    return *clip;
}

// One script line: its words, its own text and whether it runs or is only
// checked for its form.
struct Line {
    // A reference, not a copy: the string given to check() or run() must outlive the handler's
    // call.
    const std::string& text;
    std::vector<std::string> words;
    bool live;
};

class Runner;

// A script command: its name and arguments (its usage line), how many
// arguments it takes, whether the program must have started for it, and
// what it does. A handler checks its arguments on every line and acts only
// on a live one.
struct Verb {
    const char* name;
    const char* args;
    const char* help;
    std::size_t min_args, max_args;
    bool needs_program;
    void (*handle)(Runner&, const Line&);

    std::string usage() const { return *args ? std::string(name) + " " + args : name; }
};

// The largest size_t, so the test for too many arguments can never fail for a verb that takes free
// text.
constexpr std::size_t kRestOfLine = ~std::size_t(0);

// Declared ahead because Runner searches the table, while the handlers in the table need the
// complete Runner.
extern const Verb kVerbs[];
extern const std::size_t kVerbCount;

// Holds one run of the program and carries out script lines on it. The order of its members
// matters: the engine is built on the backend and the preferences, and the recordings on their
// folder, so those come first and are destroyed last.
class Runner {
public:
    // The options are kept by reference and must outlive the Runner, since the scene is loaded
    // later. What the recording store reports goes into the trace as log lines, through callbacks
    // that hold `this`, so the object must stay where it is.
    Runner(std::ostream& out, std::ostream& err, const ClassRegistry& classes, const RunnerOptions& options)
        : backend_(out),
          prefs_(make_prefs(options, err)),
          engine_(backend_, *prefs_, classes, options.setup),
          options_(options),
          recordings_dir_(options.recordings_dir, options.prefs_dir),
          recordings_(
              recordings_dir_.path(), [this](const std::string& t) { backend_.on_log(LogLevel::info, t); },
              [this](const std::string& t) { backend_.on_log(LogLevel::error, t); }) {
        backend_.set_recordings(&recordings_);
        backend_.set_pref_folder(options.prefs_dir);
        engine_.set_always_tick(options.always_tick);
        // Written before the program starts, so that it finds the language already in its
        // preferences.
        if (!options.language.empty()) settings::language.write(*prefs_, options.language);
    }
    // The program ends before the recordings: an import under way stops and leaves them.
    ~Runner() {
        engine_.shutdown();
        // The recordings are destroyed before the backend, so the backend's pointer to them is
        // cleared first.
        backend_.set_recordings(nullptr);
    }
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // The program starts at the first command that needs it, so that the
    // lines before it (pref, platform, ad, key, screen) set up the device.
    void ensure_loaded() {
        // Commands call this freely: once a scene is loaded it does nothing. Scene text given in
        // the options wins, and the file name then only names it.
        if (engine_.loaded()) return;
        if (!options_.scene_text.empty()) engine_.load_text(options_.scene_text, options_.scene_file);
        else engine_.load_file(options_.scene_file);
    }

    HeadlessBackend& backend() { return backend_; }
    Engine& engine() { return engine_; }
    // What the app can read of the device changed behind the engine's back,
    // so the next frame runs in full instead of repeating the last one.
    void device_changed() { engine_.input_changed(); }
    PrefStore& prefs() { return *prefs_; }
    RecordingStore& recordings() { return recordings_; }
    // As the recorder imports: only the voices of the scene's sounds.
    void import_recordings(const std::string& archive) {
        // The recordings command does not ask for a started program, because an export can do
        // without. An import needs the scene's sound keys, so it starts the program here.
        ensure_loaded();
        std::set<std::string> playable;
        for (const auto& [key, sound] : engine_.scene().sounds) playable.insert(key);
        recordings_.import_from(archive, &playable);
    }

    // Checks a line's form without running it.
    void check(const std::string& line) { execute(Line{line, words(line), false}); }
    void run(const std::string& line) { execute(Line{line, words(line), true}); }

    // Checks the operation's name and argument on both passes, and looks for the target object
    // only on a live line, when there is a scene. It insists on exactly one live object of the
    // class, so that a call never picks one of several by chance.
    void call(const Line& line) {
        const auto& w = line.words;
        ResolvedOp resolved = engine_.classes().resolve(w[1], "CLASS.OPERATION");
        if (!resolved) throw ScriptError{resolved.error};
        const OpDef& od = resolved.op();
        OpArg arg;
        // Two words are skipped, the verb and CLASS.OPERATION; a text argument keeps its inner
        // spacing.
        std::string text = rest_after(line.text, 2);
        if (od.arg == ArgKind::none && !text.empty()) throw ScriptError{w[1] + " takes no argument"};
        if (od.arg == ArgKind::number) {
            // Three words are the verb, the operation and the number, so both a missing number and
            // an extra word are refused.
            if (w.size() != 3) throw ScriptError{w[1] + " takes one number"};
            arg.number = parse_float(w[2]);
        }
        if (od.arg == ArgKind::text) arg.text = text;
        if (!line.live) return;
        const std::string& cls = resolved.class_name();
        auto found = engine_.find_all(cls);
        if (found.empty()) throw ScriptError{"the scene has no \"" + cls + "\" object"};
        if (found.size() > 1)
            throw ScriptError{"the scene has " + std::to_string(found.size()) + " \"" + cls + "\" objects"};
        engine_.call(*found.front(), resolved.index, arg);
    }

    // A path with no node or no button is a fault in the script and ends the run. A press that the
    // engine turns down, because the node is inactive or a screen holds it back, is normal
    // behaviour and only leaves a line in the trace.
    void click(const std::string& path) {
        Node* node = engine_.scene().find(path);
        if (!node || path.empty()) throw ScriptError{"no node at \"" + path + "\""};
        if (!node->button) throw ScriptError{"node \"" + path + "\" has no button"};
        if (!engine_.click(*node)) backend_.line("ignored click " + path);
    }

    // Both tick and wait go through here, so the after_frame hook sees every frame that they run.
    void run_frame() {
        engine_.run_frame();
        if (options_.after_frame) options_.after_frame(engine_);
    }

    void wait(float seconds) {
        // Before the first frame the frame number is -1 and there is no clock to read yet, so the
        // wait counts from 0.
        float start = engine_.frame() < 0 ? 0 : engine_.ctx().time();
        // The test comes after the frame, so even "wait 0" runs one. From frame 60, at 1 s, "wait
        // 0.5" runs on to frame 90, at 1.5 s: 30 frames.
        do {
            run_frame();
        } while (engine_.ctx().time() - start < seconds);
    }

private:
    // The order is fixed: the verb and the number of its arguments are checked before the handler
    // indexes the words, and a live line starts the program before its handler touches the scene.
    // The line must have at least one word; run_script() skips the blank ones.
    void execute(const Line& line) {
        const Verb* verb = find_verb(line.words[0]);
        if (!verb) throw ScriptError{"unknown command \"" + line.words[0] + "\""};
        std::size_t args = line.words.size() - 1;
        if (args < verb->min_args || args > verb->max_args) throw ScriptError{"usage: " + verb->usage()};
        if (line.live && verb->needs_program) ensure_loaded();
        verb->handle(*this, line);
    }

    static const Verb* find_verb(const std::string& name) {
        for (std::size_t i = 0; i < kVerbCount; ++i)
            if (name == kVerbs[i].name) return &kVerbs[i];
        return nullptr;
    }

    // The real file with --prefs, as the window keeps it; its errors go to
    // standard error.
    static std::unique_ptr<PrefStore> make_prefs(const RunnerOptions& options, std::ostream& err) {
        // Without a folder the preferences live in memory and end with the run.
        if (options.prefs_dir.empty()) return std::make_unique<MemoryPrefs>();
        return std::make_unique<FilePrefs>(std::filesystem::path(options.prefs_dir) / "prefs.json",
                                           [&err](const std::string& e) { err << "error: " << printable(e) << "\n"; });
    }

    HeadlessBackend backend_;
    std::unique_ptr<PrefStore> prefs_;
    Engine engine_;
    const RunnerOptions& options_;
    RecordingsDir recordings_dir_;
    RecordingStore recordings_;
};

// The handlers capture nothing, so they convert to plain function pointers. One that looks into
// the scene must first return when the line is not live, since the check pass loads no scene. One
// that changes what the backend or the preferences report calls device_changed(), so that the
// engine does not skip ticks that would notice it.
const Verb kVerbs[] = {
    {"call", "CLASS.OPERATION [ARG]", "call an operation on the scene's one object of that class", 1, kRestOfLine, true,
     [](Runner& r, const Line& l) { r.call(l); }},
    {"click", "NODE_PATH", "press the button at that node", 1, 1, true,
     [](Runner& r, const Line& l) {
         if (l.live) r.click(l.words[1]);
     }},
    {"tick", "[N]", "run N frames (default 1) of 1/60 s each", 0, 1, true,
     [](Runner& r, const Line& l) {
         // The count is parsed on the check pass too, so a bad one is reported before any frame
         // has run.
         long long n = l.words.size() == 2 ? parse_count(l.words[1]) : 1;
         if (l.live)
             for (long long i = 0; i < n; ++i) r.run_frame();
     }},
    {"wait", "SECONDS", "run frames until the clock has advanced that long", 1, 1, true,
     [](Runner& r, const Line& l) {
         float s = parse_float(l.words[1]);
         if (s < 0) throw ScriptError{"wait needs a number of seconds of 0 or more"};
         if (s > kMaxWait) throw ScriptError{"at most 86400 seconds (a day) in one wait, not " + l.words[1]};
         if (l.live) r.wait(s);
     }},
    {"key", "back down|up", "hold or release the Android back key", 2, 2, false,
     [](Runner& r, const Line& l) {
         const auto& w = l.words;
         // The table checks only the number of words, so the words themselves are compared here.
         if (w[1] != "back" || (w[2] != "down" && w[2] != "up")) throw ScriptError{"usage: key back down|up"};
         if (l.live) {
             r.backend().set_back_held(w[2] == "down");
             r.device_changed();
         }
     }},
    {"platform", "android|other", "what the platform query reports (default other)", 1, 1, false,
     [](Runner& r, const Line& l) {
         const auto& w = l.words;
         if (w[1] != "android" && w[1] != "other") throw ScriptError{"usage: platform android|other"};
         if (l.live) {
             r.backend().set_android(w[1] == "android");
             r.device_changed();
         }
     }},
    {"ad", "banner|interstitial|rewarded succeed|fail [TEXT]", "the outcome of the next load of that format", 2,
     kRestOfLine, false,
     [](Runner& r, const Line& l) {
         const auto& w = l.words;
         if (w[1] != "banner" && w[1] != "interstitial" && w[1] != "rewarded")
             throw ScriptError{"unknown ad format \"" + w[1] + "\" (banner, interstitial or rewarded)"};
         if (w[2] != "succeed" && w[2] != "fail") throw ScriptError{"expected succeed or fail, found \"" + w[2] + "\""};
         if (l.live) {
             // Three words are skipped, so "ad rewarded fail no  fill" queues a failure with the
             // text "no  fill".
             r.backend().script_ad(w[1], AdOutcome{w[2] == "succeed", rest_after(l.text, 3)});
             r.device_changed();
         }
     }},
    {"slider", "NODE_PATH VALUE", "move a slider as the user would: its binding fires", 2, 2, true,
     [](Runner& r, const Line& l) {
         // A bad number shows on the check pass; a bad path only on the live one, when the scene
         // can be searched.
         float v = parse_float(l.words[2]);
         if (!l.live) return;
         Node* node = r.engine().scene().find(l.words[1]);
         if (!node || !node->slider) throw ScriptError{"no slider at \"" + l.words[1] + "\""};
         r.engine().move_slider(*node->slider, v);
     }},
    {"pref", "KEY int|float|string VALUE", "seed the preference store", 3, 3, false,
     [](Runner& r, const Line& l) {
         const auto& w = l.words;
         PrefValue value;
         // The named type decides which alternative the PrefValue holds: 1 as int and 1 as float
         // are stored as different types. A string value is a single word, since the verb takes
         // exactly three arguments.
         if (w[2] == "int") value = parse_int(w[3]);
         else if (w[2] == "float") value = parse_float(w[3]);
         else if (w[2] == "string") value = w[3];
         else throw ScriptError{"expected int or float, found \"" + w[2] + "\""};
         if (l.live) {
             // Before the program has started this seeds what it will find; later it changes the
             // store under a running program.
             r.prefs().set(w[1], value);
             r.device_changed();
         }
     }},
    {"restart", "", "end the program and start it again on the same preferences", 0, 0, true,
     [](Runner& r, const Line& l) {
         // As a first command this loads the scene and then restarts it, because the verb needs a
         // started program.
         if (l.live) r.engine().restart();
     }},
    {"screen", "WIDTH HEIGHT", "the screen size in pixels (default 1280 720)", 2, 2, false,
     [](Runner& r, const Line& l) {
         int width = parse_int(l.words[1]), height = parse_int(l.words[2]);
         if (width <= 0 || height <= 0) throw ScriptError{"the screen size must be positive"};
         if (l.live) {
             r.backend().set_screen({width, height});
             r.device_changed();
         }
     }},
    {"date", "YYYY-MM-DD", "today's local date that the platform reports (default 2026-01-01)", 1, 1, false,
     [](Runner& r, const Line& l) {
         // The date is used only on a live line but parsed on both passes, so an impossible day
         // stops the script before it begins.
         int date = parse_date(l.words[1]);
         if (l.live) {
             r.backend().set_local_date(date);
             r.device_changed();
         }
     }},
    {"front", "yes|no", "whether the app is in front and shown (default yes)", 1, 1, false,
     [](Runner& r, const Line& l) {
         const auto& w = l.words;
         if (w[1] != "yes" && w[1] != "no") throw ScriptError{"usage: front yes|no"};
         if (l.live) {
             r.backend().set_in_front(w[1] == "yes");
             r.device_changed();
         }
     }},
    {"camera", "ORTHOGRAPHIC_SIZE", "set the main camera's orthographic size", 1, 1, true,
     [](Runner& r, const Line& l) {
         float size = parse_float(l.words[1]);
         if (!l.live) return;
         if (!r.engine().scene().camera) throw ScriptError{"the scene has no camera"};
         r.engine().scene().camera->orthographic_size = size;
     }},
    {"record", "KEY FILE", "keep a WAV file, trimmed and normalised, as the recording of a sound key", 2, 2, false,
     [](Runner& r, const Line& l) {
         const auto& w = l.words;
         // The key is checked on both passes; the file is read only when the line runs.
         if (!RecordingStore::valid_key(w[1])) throw ScriptError{"\"" + w[1] + "\" is not a sound key"};
         if (!l.live) return;
         Clip take = prepare_take(read_take(w[2]));
         // prepare_take() can leave nothing of a silent file, and an empty recording is refused
         // instead of kept.
         if (take.samples.empty()) throw ScriptError{w[2] + ": no voice in it, only silence"};
         r.recordings().keep(w[1], take);
     }},
    {"capture", "FILE|none", "what the microphone hears on the next take (a WAV file), or no microphone", 1, 1, false,
     [](Runner& r, const Line& l) {
         const auto& w = l.words;
         if (l.live)
             r.backend().scripted_voice().script(w[1] == "none" ? std::nullopt : std::optional(read_take(w[1])));
     }},
    {"recordings", "export|import FILE", "write every recording to a tar archive, or read them from one", 2, 2, false,
     [](Runner& r, const Line& l) {
         const auto& w = l.words;
         if (w[1] != "export" && w[1] != "import") throw ScriptError{"usage: recordings export|import FILE"};
         // An export works on the store alone and does not start the program.
         if (l.live && w[1] == "export") r.recordings().export_to(w[2]);
         if (l.live && w[1] == "import") r.import_recordings(w[2]);
     }},
};
const std::size_t kVerbCount = std::size(kVerbs);

// Blank (of any white space the words are split at) or a comment.
bool skipped(const std::string& line) {
    // front().front() is reached only when there is a word, and a word has at least one character.
    // A # counts only at the start of the line's first word: "tick 3 # x" has three arguments and
    // gets the usage error.
    auto w = words(line);
    return w.empty() || w.front().front() == '#';
}

}  // namespace

// Lists the very table that commands are looked up in, so a new verb appears in the help without
// further work.
void print_script_usage(std::ostream& out) {
    out << "script commands, one a line (# starts a comment):\n";
    for (const Verb& verb : kVerbs) out << help_row("  " + verb.usage(), verb.help, 29);
}

namespace {

std::string script_usage() {
    std::ostringstream out;
    print_script_usage(out);
    return out.str();
}

// A program that can run scripts lists their commands in its --help.
[[maybe_unused]] const bool script_usage_listed = (set_script_usage(script_usage), true);

}  // namespace

// Returns 0 when the script ran to its end, 1 when the scene cannot be loaded and 2 for a fault in
// the script.
int run_script(std::istream& script, std::ostream& out, std::ostream& err, const ClassRegistry& classes,
               const RunnerOptions& options) {
    std::vector<std::string> lines;
    for (std::string line; std::getline(script, line);) {
        // getline() leaves the carriage return of a CRLF line ending, which would otherwise end up
        // in the text of the line's last argument.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    Runner runner(out, err, classes, options);
    // A first pass over the form of every line, so that a typing error on the last line stops the
    // script before the first one has acted.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (skipped(lines[i])) continue;
        try {
            runner.check(lines[i]);
        } catch (const ScriptError& e) {
            // Blank and comment lines stay in the list, so i + 1 is the line number in the script
            // itself.
            err << "error: " << i + 1 << ": " << printable(e.message) << "\n";
            return 2;
        }
    }
    try {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (skipped(lines[i])) continue;
            try {
                // Some faults show only now, such as a path with no node. The lines before it have
                // already taken effect. A LoadError is not caught by this inner handler and goes
                // on to the outer one.
                runner.run(lines[i]);
            } catch (const ScriptError& e) {
                // The trace is flushed first, so that it stands before the error when both streams
                // go to the same place.
                out.flush();
                err << "error: " << i + 1 << ": " << printable(e.message) << "\n";
                return 2;
            }
        }
        // A script that never needed the program, even an empty one, still loads the scene here,
        // so a bad scene is always reported.
        runner.ensure_loaded();
    } catch (const LoadError& e) {
        out.flush();
        // One LoadError can carry several faults, and each gets a line of its own.
        for (const auto& error : e.errors()) err << "error: " << printable(error) << "\n";
        return 1;
    }
    // Ended here rather than left to the destructor, so that whatever the shutdown adds to the
    // trace comes before the last flush.
    runner.engine().shutdown();
    out.flush();
    return 0;
}

// Turns the program's command-line options into a run on the standard streams and returns the exit
// code of run_script(), or its own when the scene or script file cannot be found.
int run_headless(const ProgramOptions& options, const char* argv0, const ClassRegistry& classes,
                 const Engine::Setup& setup) {
    RunnerOptions run;
    run.scene_file = options.scene_file;
    run.setup = setup;
    run.prefs_dir = options.prefs_dir;
    run.language = options.language;
    if (run.scene_file.empty()) {
        // Only the shipped scene needs the content folder: a headless run draws nothing.
        try {
            run.scene_file = find_content(options.content_dir, program_dir(argv0)) + "/scene.json";
        } catch (const std::exception& e) {
            std::cerr << "error: " << printable(e.what()) << "\n";
            return 1;
        }
    }
    // "-" reads the script from standard input. It is read to its end before anything runs, so
    // this does not work as a live prompt.
    if (options.script == "-") return run_script(std::cin, std::cout, std::cerr, classes, run);
    std::ifstream in(options.script);
    if (!in) {
        std::cerr << "error: cannot open script " << printable(options.script) << "\n";
        // The same code as for a fault in the script, while content that cannot be found gives 1,
        // like a bad scene.
        return 2;
    }
    return run_script(in, std::cout, std::cerr, classes, run);
}

}  // namespace kc
