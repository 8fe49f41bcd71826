// Replacing a file so that a crash leaves either the old or the new one:
// a temporary file of its own beside it is written and fsynced, renamed over it, and
// the folder is fsynced.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kc {

// False on failure, with what failed (and why) in `error`; the old file is
// then untouched.
bool write_file_atomically(const std::filesystem::path& file, std::string_view bytes, std::string* error);

}  // namespace kc
