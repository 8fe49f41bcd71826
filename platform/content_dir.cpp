/*
 * Finds the content folder by testing for a scene.json. program_dir gives the base,
 * content_candidates turns it into paths, and find_content takes the first that passes or throws
 * with the list it tried.
 */
#include "platform/content_dir.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#ifndef KIDCARDS_DATA_FROM_BIN
#define KIDCARDS_DATA_FROM_BIN "../share/kidcards"
#endif

namespace kc {

namespace fs = std::filesystem;

namespace {

bool has_content(const fs::path& dir) {
    std::error_code ec;
    // With an error code passed, a missing or unreadable path gives false and does not throw.
    return fs::is_regular_file(dir / "scene.json", ec);
}

}  // namespace

std::string program_dir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // A relative argv[0] is resolved against the current folder, so this must run before the
    // program changes it.
    if (ec && argv0 && *argv0) exe = fs::weakly_canonical(fs::absolute(argv0, ec), ec);
    if (ec || exe.empty()) return "";
    return exe.parent_path().string();
}

std::vector<std::string> content_candidates(const std::string& program_dir) {
    if (program_dir.empty()) return {};
    fs::path base(program_dir);
    // With the default define, "/opt/kc/bin" gives "/opt/kc/bin/content" and
    // "/opt/kc/share/kidcards"; the paths are normalised as text, so neither has to exist.
    return {(base / "content").lexically_normal().string(),
            (base / KIDCARDS_DATA_FROM_BIN).lexically_normal().string()};
}

std::string find_content(const std::string& explicit_dir, const std::string& program_dir) {
    if (!explicit_dir.empty()) {
        if (has_content(explicit_dir)) return explicit_dir;
        throw std::runtime_error("no content in " + explicit_dir + " (it has no scene.json)");
    }
    auto candidates = content_candidates(program_dir);
    for (const auto& dir : candidates)
        if (has_content(dir)) return dir;
    std::string searched;
    for (const auto& dir : candidates) searched += (searched.empty() ? "" : ", ") + dir;
    if (searched.empty()) searched = "nowhere: the program's own folder is unknown";
    throw std::runtime_error("cannot find the content (a folder with scene.json); looked in " + searched +
                             "; give one with --content DIR");
}

}  // namespace kc
