#include "platform/sdl/log.h"

#include <cstdio>

namespace kc {

void StderrLog::write(LogLevel level, std::string_view text) const {
    if (level == LogLevel::info && min_ == LogLevel::error) return;
    std::fprintf(stderr, "%s: %.*s\n", level == LogLevel::info ? "info" : "error", static_cast<int>(text.size()),
                 text.data());
}

void StderrLog::warning(std::string_view text) const {
    std::fprintf(stderr, "warning: %.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace kc
