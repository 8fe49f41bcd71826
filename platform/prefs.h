// The preference store: 32-bit integers, floats and short texts under text keys.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace kc {

using PrefValue = std::variant<std::int32_t, float, std::string>;

class PrefStore;

// A key looked up once and read many times (on every frame): the value is
// fetched again only after the store has changed.
class PrefKey {
public:
    explicit PrefKey(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    friend class PrefStore;
    std::string name_;
    mutable const PrefStore* store_ = nullptr;
    mutable std::uint64_t version_ = 0;
    mutable std::optional<PrefValue> value_;
};

class PrefStore {
public:
    virtual ~PrefStore() = default;
    virtual std::optional<PrefValue> get(const std::string& key) const = 0;
    virtual void set(const std::string& key, PrefValue value) = 0;
    // Makes every write so far durable. Called at the end of each frame and
    // before exit; writes within one frame are coalesced into one.
    virtual void flush() {}

    std::int32_t get_int(const std::string& key, std::int32_t fallback) const;
    float get_float(const std::string& key, float fallback) const;
    std::string get_string(const std::string& key, const std::string& fallback) const;
    // What get(key.name()) returns, without the lookup while nothing changed.
    const std::optional<PrefValue>& get(const PrefKey& key) const;
    float get_float(const PrefKey& key, float fallback) const;

    // Goes up with every change of a value.
    std::uint64_t version() const { return version_; }

protected:
    // Every store calls this when a value changes, so that a PrefKey reads afresh.
    void changed() { ++version_; }

private:
    std::uint64_t version_ = 1;
};

class MemoryPrefs : public PrefStore {
public:
    std::optional<PrefValue> get(const std::string& key) const override;
    void set(const std::string& key, PrefValue value) override;
    const std::map<std::string, PrefValue>& values() const { return values_; }

private:
    std::map<std::string, PrefValue> values_;
};

// The preference file's text: an object of {"int": N}, {"float_bits":
// "8 hex digits"} and {"string": "TEXT"} entries. Reading fills `values` with the good entries and
// names each bad one through `bad_entry`; it returns why the text as a whole
// cannot be read, or empty.
std::string read_prefs_text(const std::string& text, std::map<std::string, PrefValue>& values,
                            const std::function<void(const std::string& key)>& bad_entry);
std::string prefs_text(const std::map<std::string, PrefValue>& values);

// Kept in a JSON file, replaced atomically: a temporary file is written,
// fsynced and renamed over the old one, then the folder is fsynced.
class FilePrefs : public MemoryPrefs {
public:
    using ErrorSink = std::function<void(const std::string&)>;
    // A missing file is an empty store; a corrupt one is renamed aside
    // (reported through `error`) and read as empty. An entry that is not a
    // value is reported and dropped, the others kept. A symbolic link is
    // followed; a file without write permission is read and never replaced.
    FilePrefs(std::filesystem::path file, ErrorSink error);
    ~FilePrefs() override;
    void set(const std::string& key, PrefValue value) override;
    void flush() override;
    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    void adopt_saved_values();
    // The error line of a failed write, empty on success.
    std::string write_atomically(const std::string& text);

    std::filesystem::path file_;
    ErrorSink error_;
    bool dirty_ = false;
    std::set<std::string> changed_keys_;  // since the last save
    std::string reported_failure_;
};

}  // namespace kc
