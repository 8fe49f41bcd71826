// The program's command line for both of its modes (a window, or --headless
// with a script): one table of options (options.cpp) parses it and writes
// --help.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace kc {

// A click the program makes on itself at a frame (the screenshot tests):
// the pointer goes down on the centre of the node at that frame and up on
// the next, through the same input path as a real mouse.
struct ScriptedClick {
    std::string path;
    long long frame = 0;
};

// What the window program runs with. The scene and the content folder are
// read by the headless mode too.
struct SdlOptions {
    std::string scene_file;   // empty: the shipped scene
    std::string content_dir;  // empty: found relative to the program
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    bool android = false;
    bool mute = false;
    bool kiosk = false;    // turns the stored kiosk setting on
    std::string language;  // sets the stored card language
    LogLevel log_level = LogLevel::error;
    std::string screenshot;  // PNG written after the last frame
    long long frames = -1;   // frames to run before exiting; -1: until quit
    std::vector<ScriptedClick> clicks;
};

struct ProgramOptions : SdlOptions {
    bool dump_lessons = false;  // print the lesson table and exit, in either mode
    std::string check_pack;     // check a language pack's folder and exit
    bool headless = false;
    std::string script;           // --headless: the script file, "-" for standard input
    std::string prefs_dir;        // --headless: where prefs.json is kept; empty: in memory
    long long monkey_events = 0;  // --headless: run the monkey instead of a script
    std::uint64_t seed = 1;       // the monkey's seed
};

// Either options to run with, or an exit status and the text to print
// (usage or the version on standard output with status 0, an error on
// standard error with status 2).
struct ParsedCommandLine {
    std::optional<ProgramOptions> options;
    int status = 0;
    std::string message;
};

// has_window: whether this build has the window; without it the window's
// options are unknown and only --headless runs.
ParsedCommandLine parse_command_line(int argc, const char* const* argv, bool has_window, const std::string& version);
std::string command_line_usage(bool has_window);

// The end of the usage: the script commands of --headless, which the
// runner (platform/headless/) hands in as it is linked into the program.
// Without a runner the usage ends with the keys.
void set_script_usage(std::string (*usage)());

// One row of --help: `left` padded to `column` (or alone on its line when
// longer), then `help` wrapped at 80 characters under itself.
std::string help_row(const std::string& left, const std::string& help, std::size_t column);

}  // namespace kc
