// Log lines of the windowed program, written to standard error with a
// level filter: at "error" only errors (and "stopped" lines) appear.
#pragma once

#include <string_view>

#include "platform/backend.h"

namespace kc {

class StderrLog {
public:
    explicit StderrLog(LogLevel min = LogLevel::error) : min_(min) {}
    void write(LogLevel level, std::string_view text) const;
    void info(std::string_view text) const { write(LogLevel::info, text); }
    void error(std::string_view text) const { write(LogLevel::error, text); }
    // Always shown, whatever the level.
    void warning(std::string_view text) const;

private:
    LogLevel min_;
};

}  // namespace kc
