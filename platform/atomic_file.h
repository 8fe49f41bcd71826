// Replacing a file so that a crash leaves either the old or the new one:
// a temporary file of its own beside it is written and fsynced, renamed over it, and
// the folder is fsynced.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kc {

// False on failure, with what failed (and why) in `error`; the old file is
// then untouched. The file's folder (following links) is opened once and
// the file written there by write_file_atomically_at.
bool write_file_atomically(const std::filesystem::path& file, std::string_view bytes, std::string* error);
// The same for the file `name` in the open folder `folder`: written there
// whatever its path comes to name meanwhile. `shown` names it in `error`.
bool write_file_atomically_at(int folder, const std::string& name, std::string_view bytes, const std::string& shown,
                              std::string* error);

// fsyncs a folder, so that a rename into it outlives a crash (best effort).
void sync_folder(const std::filesystem::path& dir);
// `fresh` takes the place of `dir` at once, and then holds the old folder
// (or nothing, when there was no `dir`). Where the file system cannot
// exchange two folders, two renames do, and a failed second one puts the
// old folder back. False on failure, with why in `error`; neither folder
// has then moved. The folders' parents are not fsynced.
bool exchange_folders(const std::filesystem::path& fresh, const std::filesystem::path& dir, std::string* error);

}  // namespace kc
