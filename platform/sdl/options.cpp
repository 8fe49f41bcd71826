#include "platform/sdl/options.h"

#include <charconv>

namespace kc {

const char* const kSdlUsage =
    "usage: kidcards [--content DIR] [--scene FILE] [--fullscreen] [--size WxH] [--android] [--mute]\n"
    "                [--log-level error|info] [--screenshot FILE --frames N]\n"
    "       kidcards --headless [--content DIR] [--scene FILE] --script FILE|-\n"
    "\n"
    "  --content DIR          the pictures, sounds and scene (default: content/ beside\n"
    "                         the program, else ../share/kidcards from it)\n"
    "  --scene FILE           the scene to load (default: the shipped scene)\n"
    "  --fullscreen           fill the screen instead of a 1280x720 window\n"
    "  --size WxH             the window's size (default 1280x720)\n"
    "  --android              behave as on Android (Escape is the back key)\n"
    "  --mute                 no sound\n"
    "  --log-level LEVEL      error (default) or info\n"
    "  --frames N             run N frames, then exit\n"
    "  --screenshot FILE      with --frames: save the window as a PNG at the end\n"
    "  --click PATH@FRAME     press the button at PATH at that frame (repeatable)\n"
    "  --headless             run a script without a window and print the trace\n"
    "  --script FILE|-        the script for --headless (- reads standard input)\n"
    "  --dump-lessons         print the lesson table as JSON (read by tools/make_scene.py)\n"
    "  --help, --version\n";

namespace {

template <class T>
bool parse_number(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

ParsedOptions failure(const std::string& message) {
    return ParsedOptions{std::nullopt, 2, "error: " + message + "\n(kidcards --help lists the options)\n"};
}

}  // namespace

ParsedOptions parse_sdl_options(int argc, const char* const* argv) {
    SdlOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        auto takes_value = [&] {
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (arg == "--help") return ParsedOptions{std::nullopt, 0, kSdlUsage};
        if (arg == "--fullscreen") o.fullscreen = true;
        else if (arg == "--android") o.android = true;
        else if (arg == "--mute") o.mute = true;
        else if (arg == "--content" || arg == "--scene" || arg == "--size" || arg == "--log-level" || arg == "--screenshot" ||
                 arg == "--frames" || arg == "--click") {
            if (!takes_value()) return failure(arg + " needs a value");
            if (arg == "--scene") o.scene_file = value;
            else if (arg == "--content") o.content_dir = value;
            else if (arg == "--screenshot") o.screenshot = value;
            else if (arg == "--log-level") {
                if (value == "error") o.log_level = LogLevel::error;
                else if (value == "info") o.log_level = LogLevel::info;
                else return failure("--log-level takes error or info, not \"" + value + "\"");
            } else if (arg == "--size") {
                auto x = value.find('x');
                if (x == std::string::npos || !parse_number(std::string_view(value).substr(0, x), o.width) ||
                    !parse_number(std::string_view(value).substr(x + 1), o.height) || o.width < 1 ||
                    o.height < 1 || o.width > 16384 || o.height > 16384)
                    return failure("--size takes WIDTHxHEIGHT in pixels, such as 1280x720, not \"" + value + "\"");
            } else if (arg == "--frames") {
                if (!parse_number(std::string_view(value), o.frames) || o.frames < 1)
                    return failure("--frames takes a positive number of frames, not \"" + value + "\"");
            } else {
                auto at = value.rfind('@');
                ScriptedClick click;
                if (at == std::string::npos || at == 0 ||
                    !parse_number(std::string_view(value).substr(at + 1), click.frame) || click.frame < 0)
                    return failure("--click takes NODE_PATH@FRAME, not \"" + value + "\"");
                click.path = value.substr(0, at);
                o.clicks.push_back(click);
            }
        } else {
            return failure("unknown option " + arg);
        }
    }
    if (!o.screenshot.empty() && o.frames < 0) return failure("--screenshot needs --frames N");
    return ParsedOptions{o, 0, ""};
}

}  // namespace kc
