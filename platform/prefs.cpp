#include "platform/prefs.h"

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

std::string PrefStore::get_string(const std::string& key, const std::string& fallback) const {
    auto v = get(key);
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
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

std::uint32_t bits_of(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float float_of(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Floats are kept by their bits so that every value, NaN included, reads
// back exactly; "value" is there for a person reading the file.
nlohmann::json to_json(const PrefValue& v) {
    if (std::holds_alternative<std::int32_t>(v)) return {{"int", std::get<std::int32_t>(v)}};
    if (std::holds_alternative<std::string>(v)) return {{"string", std::get<std::string>(v)}};
    float f = std::get<float>(v);
    char bits[16];
    std::snprintf(bits, sizeof bits, "%08x", bits_of(f));
    nlohmann::json j = {{"float_bits", bits}};
    if (f == f) j["value"] = f;
    return j;
}

// A text preference is a short name (a language code), never a document.
constexpr std::size_t kMaxPrefText = 256;

std::optional<PrefValue> from_json(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    if (j.contains("int") && j["int"].is_number_integer()) {
        auto n = j["int"].get<long long>();
        if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
        return static_cast<std::int32_t>(n);
    }
    if (j.contains("string") && j["string"].is_string() && j["string"].get<std::string>().size() <= kMaxPrefText)
        return j["string"].get<std::string>();
    if (j.contains("float_bits") && j["float_bits"].is_string()) {
        const std::string s = j["float_bits"];
        if (s.size() != 8 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
        return float_of(static_cast<std::uint32_t>(std::stoul(s, nullptr, 16)));
    }
    return std::nullopt;
}

}  // namespace

namespace {
constexpr std::size_t kMaxPrefsBytes = 16u << 20;
}

FilePrefs::FilePrefs(std::filesystem::path file, ErrorSink error) : file_(std::move(file)), error_(std::move(error)) {
    load();
}

FilePrefs::~FilePrefs() { flush(); }

std::string read_prefs_text(const std::string& text, std::map<std::string, PrefValue>& values,
                            const std::function<void(const std::string& key)>& bad_entry) {
    try {
        // The JSON reader would stop at a NUL and take the rest for absent.
        if (auto nul = text.find('\0'); nul != std::string::npos) return "a NUL byte at offset " + std::to_string(nul);
        auto doc = nlohmann::json::parse(text);
        if (!doc.is_object()) return "the top level is not an object";
        for (auto& [key, value] : doc.items()) {
            if (auto v = from_json(value)) values[key] = *v;
            else bad_entry(key);
        }
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string prefs_text(const std::map<std::string, PrefValue>& values) {
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : values) doc[k] = to_json(v);
    return doc.dump(2) + "\n";
}

void FilePrefs::load() {
    std::error_code status;
    if (!std::filesystem::exists(file_, status)) return;
    std::string why;
    auto text = read_regular_file(file_, kMaxPrefsBytes, &why);
    if (!text) {
        error_("preferences file " + file_.string() + " cannot be read (" + why + "); starting with empty preferences");
        return;
    }
    std::map<std::string, PrefValue> loaded;
    std::string problem = read_prefs_text(*text, loaded, [&](const std::string& key) {
        error_(
            "preferences file " + file_.string() + ": the value of \"" + key +
            "\" is not {\"int\": 32-bit integer}, {\"float_bits\": 8 hex digits} or {\"string\": text}; it is dropped");
    });
    if (problem.empty()) {
        for (auto& [k, v] : loaded) MemoryPrefs::set(k, v);
        return;
    }
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto aside = file_;
    aside += ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        // Left where it is: the next save replaces it, unless that fails too.
        error_("preferences file " + file_.string() + " is corrupt (" + problem + ") and could not be moved to " +
               aside.string() + " (" + ec.message() + "); starting with empty preferences");
        return;
    }
    error_("preferences file " + file_.string() + " is corrupt (" + problem + "); moved to " + aside.string() +
           ", starting with empty preferences");
}

void FilePrefs::set(const std::string& key, PrefValue value) {
    MemoryPrefs::set(key, value);
    changed_keys_.insert(key);
    dirty_ = true;
}

namespace {

// Held while the file is read and written again, so that two copies of the
// program saving at once take turns. Released by closing, or by the
// process's end however it ends.
class SaveLock {
public:
    // The lock is on the file's folder, so that it leaves no file behind.
    explicit SaveLock(const std::filesystem::path& file) {
        auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~SaveLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

// Another copy of the program (a second start of the app) may have saved
// since this one read the file: its values are taken for every key this copy
// has not changed, so that neither loses a setting the other made.
void FilePrefs::adopt_saved_values() {
    auto text = read_regular_file(file_, kMaxPrefsBytes, nullptr);
    if (!text) return;
    std::map<std::string, PrefValue> saved;
    if (!read_prefs_text(*text, saved, [](const std::string&) {}).empty()) return;
    for (auto& [key, value] : saved)
        if (!changed_keys_.contains(key) && get(key) != std::optional(value)) MemoryPrefs::set(key, value);
}

void FilePrefs::flush() {
    if (!dirty_) return;
    SaveLock lock(file_);
    adopt_saved_values();
    std::string failure = write_atomically(prefs_text(values()));
    if (failure.empty()) changed_keys_.clear();
    // A failed save stays due: it is tried again at the next flush (the next
    // frame, the end of the program), and reported once until one succeeds.
    dirty_ = !failure.empty();
    if (!failure.empty() && failure != reported_failure_) error_(failure);
    reported_failure_ = failure;
}

std::string FilePrefs::write_atomically(const std::string& text) {
    namespace fs = std::filesystem;
    auto failed = [&](const std::string& what) {
        return "could not save preferences to " + file_.string() + ": " + what + ": " + std::strerror(errno);
    };
    std::error_code ec;
    // A link is followed: the file it points to is replaced, the link stays.
    fs::path target = file_;
    for (int hops = 0; fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
        fs::path link = fs::read_symlink(target, ec);
        if (ec || hops == 40) {
            errno = ec ? ec.value() : ELOOP;
            return failed("follow the link " + file_.string());
        }
        target = (link.is_absolute() ? link : target.parent_path() / link).lexically_normal();
    }
    // A file without write permission is the user's way to keep its values.
    auto status = fs::status(target, ec);
    if (!ec && fs::is_regular_file(status) &&
        (status.permissions() & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
            fs::perms::none)
        return "preferences file " + target.string() + " is read-only; changes are kept until the program ends";
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string why;
    if (!write_file_atomically(target, text, &why))
        return "could not save preferences to " + file_.string() + ": " + why;
    return {};
}

}  // namespace kc
