// The window program's options alone, for callers that have no headless
// mode to choose (the window tests).
#pragma once

#include <optional>
#include <string>

#include "platform/options.h"

namespace kc {

// Either options to run with, or an exit status and the text to print
// (usage on standard output for --help, an error on standard error).
struct ParsedOptions {
    std::optional<SdlOptions> options;
    int status = 0;
    std::string message;
};

// The program's command line read with its one table; --headless and its
// options are refused.
ParsedOptions parse_sdl_options(int argc, const char* const* argv);

}  // namespace kc
