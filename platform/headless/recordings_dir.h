// The folder a headless run keeps its recordings in: the one given, or a
// new temporary one, removed with everything in it at the end of the run.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace kc {

class RecordingsDir {
public:
    explicit RecordingsDir(const std::string& given) {
        if (!given.empty()) {
            path_ = given;
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "kidcards-recordings-XXXXXX").string();
        if (::mkdtemp(pattern.data())) owned_ = true;
        root_ = pattern;
        path_ = root_ / "recordings";
    }
    ~RecordingsDir() {
        std::error_code ec;
        if (owned_) std::filesystem::remove_all(root_, ec);
    }
    RecordingsDir(const RecordingsDir&) = delete;
    RecordingsDir& operator=(const RecordingsDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path root_, path_;
    bool owned_ = false;
};

}  // namespace kc
