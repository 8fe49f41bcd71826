// The windowed program's command line.
#pragma once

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

struct SdlOptions {
    std::string scene_file;   // empty: the shipped scene
    std::string content_dir;  // empty: found relative to the program
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    bool android = false;
    bool mute = false;
    bool kiosk = false;  // turns the stored kiosk setting on
    LogLevel log_level = LogLevel::error;
    std::string screenshot;  // PNG written after the last frame
    long long frames = -1;   // frames to run before exiting; -1: until quit
    std::vector<ScriptedClick> clicks;
};

// Either options to run with, or an exit status and the text to print
// (usage on standard output for --help, an error on standard error).
struct ParsedOptions {
    std::optional<SdlOptions> options;
    int status = 0;
    std::string message;
};

ParsedOptions parse_sdl_options(int argc, const char* const* argv);

extern const char* const kSdlUsage;

}  // namespace kc
