// Opening the files the program reads (content, preferences, scripts) only
// when they are plain files: a FIFO or a device put in a file's place would
// block the program for ever in open() or read().
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace kc {

// A descriptor open for reading, or -1 with why in `why` ("it is not a
// plain file", or the system's reason).
int open_regular_file(const std::filesystem::path& file, std::string* why);

// The same as a stdio stream (closed with fclose), or null.
std::FILE* fopen_regular_file(const std::filesystem::path& file, std::string* why);

// The whole file, refused when it is not a plain file or holds more than
// `limit` bytes.
std::optional<std::string> read_regular_file(const std::filesystem::path& file, std::size_t limit, std::string* why);

}  // namespace kc
