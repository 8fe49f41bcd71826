#include "platform/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace kc {

std::int32_t PrefStore::get_int(const std::string& key, std::int32_t fallback) const {
    auto v = get(key);
    if (v && std::holds_alternative<std::int32_t>(*v)) return std::get<std::int32_t>(*v);
    return fallback;
}

float PrefStore::get_float(const std::string& key, float fallback) const {
    auto v = get(key);
    if (v && std::holds_alternative<float>(*v)) return std::get<float>(*v);
    return fallback;
}

const std::optional<PrefValue>& PrefStore::get(const PrefKey& key) const {
    if (key.store_ != this || key.version_ != version_) {
        key.value_ = get(key.name_);
        key.store_ = this;
        key.version_ = version_;
    }
    return key.value_;
}

float PrefStore::get_float(const PrefKey& key, float fallback) const {
    const auto& v = get(key);
    if (v && std::holds_alternative<float>(*v)) return std::get<float>(*v);
    return fallback;
}

std::optional<PrefValue> MemoryPrefs::get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryPrefs::set(const std::string& key, PrefValue value) {
    values_[key] = value;
    changed();
}

namespace {

// Floats are kept by their bits so that every value, NaN included, reads
// back exactly; "value" is there for a person reading the file.
nlohmann::json to_json(const PrefValue& v) {
    if (std::holds_alternative<std::int32_t>(v)) return {{"int", std::get<std::int32_t>(v)}};
    float f = std::get<float>(v);
    char bits[16];
    std::snprintf(bits, sizeof bits, "%08x", std::bit_cast<std::uint32_t>(f));
    nlohmann::json j = {{"float_bits", bits}};
    if (f == f) j["value"] = f;
    return j;
}

std::optional<PrefValue> from_json(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    if (j.contains("int") && j["int"].is_number_integer()) {
        auto n = j["int"].get<long long>();
        if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
        return static_cast<std::int32_t>(n);
    }
    if (j.contains("float_bits") && j["float_bits"].is_string()) {
        const std::string s = j["float_bits"];
        if (s.size() != 8 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return std::nullopt;
        return std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(s, nullptr, 16)));
    }
    return std::nullopt;
}

}  // namespace

FilePrefs::FilePrefs(std::filesystem::path file, ErrorSink error)
    : file_(std::move(file)), error_(std::move(error)) {
    load();
}

FilePrefs::~FilePrefs() { flush(); }

void FilePrefs::load() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    std::string problem;
    std::map<std::string, PrefValue> loaded;
    try {
        auto doc = nlohmann::json::parse(text.str());
        if (!doc.is_object()) throw std::runtime_error("the top level is not an object");
        for (auto& [key, value] : doc.items()) {
            auto v = from_json(value);
            if (!v) throw std::runtime_error("bad value for key \"" + key + "\"");
            loaded[key] = *v;
        }
    } catch (const std::exception& e) {
        problem = e.what();
    }
    if (problem.empty()) {
        for (auto& [k, v] : loaded) MemoryPrefs::set(k, v);
        return;
    }
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    auto aside = file_;
    aside += ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    error_("preferences file " + file_.string() + " is corrupt (" + problem + "); moved to " +
           aside.string() + ", starting with empty preferences");
}

void FilePrefs::set(const std::string& key, PrefValue value) {
    MemoryPrefs::set(key, value);
    dirty_ = true;
}

void FilePrefs::flush() {
    if (!dirty_) return;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : values()) doc[k] = to_json(v);
    write_atomically(doc.dump(2) + "\n");
    dirty_ = false;
}

void FilePrefs::write_atomically(const std::string& text) {
    auto fail = [&](const std::string& what) {
        error_("could not save preferences to " + file_.string() + ": " + what + ": " +
               std::strerror(errno));
    };
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    auto temp = file_;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open " + temp.string());
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return fail("write " + temp.string());
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("fsync " + temp.string());
    }
    ::close(fd);
    if (::rename(temp.c_str(), file_.c_str()) != 0) return fail("rename");
    auto dir = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace kc
