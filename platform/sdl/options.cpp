/*
 * Narrows the shared command line parse to the window's options, passing on its status and message
 * when it yields none, and refusing --headless with status 2.
 */
#include "platform/sdl/options.h"

namespace kc {

ParsedOptions parse_sdl_options(int argc, const char* const* argv) {
    ParsedCommandLine parsed = parse_command_line(argc, argv, true, "");
    if (!parsed.options) return ParsedOptions{std::nullopt, parsed.status, parsed.message};
    if (parsed.options->headless) return ParsedOptions{std::nullopt, 2, "error: --headless is not a window option\n"};
    return ParsedOptions{static_cast<const SdlOptions&>(*parsed.options), 0, ""};
}

}  // namespace kc
