// The folder a headless run keeps its recordings in: the one given, else
// beside the preferences (as the window keeps them), else a new temporary
// one, removed with everything in it at the end of the run.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace kc {

class RecordingsDir {
public:
    explicit RecordingsDir(const std::string& given, const std::string& prefs_dir = "") {
        if (!given.empty() || !prefs_dir.empty()) {
            path_ = given.empty() ? std::filesystem::path(prefs_dir) / "recordings" : std::filesystem::path(given);
            return;
        }
        remove_left_by_killed_runs();
        std::string pattern =
            (std::filesystem::temp_directory_path() / (kPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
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
    static constexpr const char* kPrefix = "kidcards-recordings-";

    // A run that was killed could not remove its folder; the process named
    // in a folder's name no longer running, the folder goes.
    static void remove_left_by_killed_runs() {
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec)) {
            std::string name = e.path().filename().string();
            if (!name.starts_with(kPrefix)) continue;
            long pid = 0;
            auto digits = std::string_view(name).substr(std::string_view(kPrefix).size());
            auto [end, bad] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
            if (bad != std::errc() || end == digits.data() || *end != '-' || pid <= 0) continue;
            if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) std::filesystem::remove_all(e.path(), ec);
        }
    }

    std::filesystem::path root_, path_;
    bool owned_ = false;
};

}  // namespace kc
