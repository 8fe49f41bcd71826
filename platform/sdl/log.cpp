/*
 * Writes each message to standard error as one prefixed line, passed through printable first; info
 * is dropped when the minimum level is error.
 */
#include "platform/sdl/log.h"

#include <cstdio>
#include <string>

#include "platform/format.h"

namespace kc {

void StderrLog::write(LogLevel level, std::string_view text) const {
    if (level == LogLevel::info && min_ == LogLevel::error) return;
    std::string line = printable(text);
    std::fprintf(stderr, "%s: %s\n", level == LogLevel::info ? "info" : "error", line.c_str());
}

void StderrLog::warning(std::string_view text) const { std::fprintf(stderr, "warning: %s\n", printable(text).c_str()); }

}  // namespace kc
