// A parent's recordings: one WAV file for each sound key (`cards/cat` is
// recordings/cards/cat.wav in the user's data folder), played instead of the
// shipped sound of that key. Exported and imported as one tar archive.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/voice.h"

namespace kc {

// The limits an imported archive is held to.
inline constexpr std::size_t kMaxArchiveBytes = 64u << 20;
inline constexpr std::size_t kMaxRecordingBytes = 2u << 20;
// More than every card, line and letter the app has a voice for.
inline constexpr std::size_t kMaxArchiveEntries = 1000;
inline constexpr float kMaxRecordingSeconds = kMaxTakeSeconds + 0.5f;

// What an import's checking and staging thread shares with the thread that
// waits for it: counts it raises as it goes, and a request to stop.
struct ImportProgress {
    std::atomic<int> total{0};    // the archive's entries, once it is read
    std::atomic<int> checked{0};  // entries checked so far
    std::atomic<int> written{0};  // entries written into the staged folder
    std::atomic<bool> stop{false};
};

// An archive read, checked and written into a folder of its own beside the
// store, waiting to take the store's place; or the reason it was refused.
// The staged folder goes with it unless it was put in place.
class StagedImport {
public:
    StagedImport() = default;
    StagedImport(StagedImport&& other) noexcept;
    StagedImport& operator=(StagedImport&& other) noexcept;
    ~StagedImport();

    std::filesystem::path archive;
    std::vector<std::string> keys;  // of the recordings staged
    // Refused: a few words a parent can read, and the whole reason for the log.
    std::string problem, detail;
    bool stopped = false;  // by ImportProgress::stop
    bool staged() const { return !folder_.empty(); }

private:
    friend class RecordingStore;
    void discard();
    std::filesystem::path folder_;
    std::atomic<int>* open_ = nullptr;  // the store's count of staged folders alive
};

class RecordingStore {
public:
    using Sink = std::function<void(const std::string&)>;
    RecordingStore(std::filesystem::path dir, Sink info, Sink error);

    // Words of letters, digits, '_' and '-', joined by '/': never empty,
    // absolute, "..", or longer than 90 characters.
    static bool valid_key(std::string_view key);

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path path_of(const std::string& key) const { return dir_ / (key + ".wav"); }
    // Where the recorder exports to and imports from: beside the recordings' folder.
    std::filesystem::path archive_path() const { return dir_.parent_path() / "kidcards-recordings.tar"; }

    // The recording to play for a sound key, if there is one that reads; a
    // broken one is reported (once) and the shipped sound plays instead.
    std::optional<std::filesystem::path> file_for(const std::string& key);
    // The player could not decode a file that file_for gave: reported once.
    void mark_broken(const std::string& key, const std::string& why);
    bool has(const std::string& key) const;
    std::vector<std::string> keys() const;

    bool keep(const std::string& key, const Clip& clip);
    bool remove(const std::string& key);
    // Bumped by every keep, remove and import, so players drop what they decoded.
    int generation() const { return generation_; }

    // Every recording into one tar archive, written atomically; false after
    // an error line. Gives the count written, or a few words a parent can read.
    bool export_to(const std::filesystem::path& archive, int* count = nullptr, std::string* problem = nullptr);
    // Checks the whole archive first (names, types, sizes, formats) and
    // writes nothing unless every entry passes. Given `playable`, the sound
    // keys the scene can play, an entry for any other key is refused too (a
    // key may carry a language pack's code in front: "ur/cards/cow").
    // Returns the count kept, or -1 after one error line naming the archive
    // and the entry.
    // The same in two halves: stage_import does the reading, checking and
    // writing, touches nothing the store's other calls change, and may run
    // on another thread while they go on (the store outlives what it
    // returns); finish_import, on the store's own thread, adds the
    // recordings kept meanwhile that the archive does not replace, puts the
    // staged folder in place and logs the outcome (a refusal's few words in `problem`).
    int import_from(const std::filesystem::path& archive, const std::set<std::string>* playable = nullptr);
    StagedImport stage_import(const std::filesystem::path& archive, const std::set<std::string>* playable,
                              ImportProgress* progress = nullptr) const;
    int finish_import(StagedImport staged, std::string* problem = nullptr);

private:
    bool write(const std::string& key, const Clip& clip, std::string* error);
    void check_and_stage(std::string_view bytes, const std::set<std::string>* playable, ImportProgress& progress,
                         StagedImport& out) const;
    bool stage_folder(StagedImport& out) const;

    std::filesystem::path dir_;
    Sink info_, error_;
    int generation_ = 0;
    std::map<std::string, bool> checked_;  // key -> reads; cleared by each change
    // Staged folders alive: while there is one, none beside the store is a killed import's.
    mutable std::atomic<int> open_stages_{0};
    // Held from the count of staged folders through the sweep to the new
    // folder, so that one import's sweep never takes another's new folder.
    mutable std::mutex stage_mutex_;
};

// The ustar archive of (name, bytes) entries, and its reader. The reader
// refuses (and says why) anything but regular files within the limits.
std::string make_tar(const std::vector<std::pair<std::string, std::string>>& entries);
// The entries' bytes are views into `bytes`.
std::optional<std::vector<std::pair<std::string, std::string_view>>> read_tar(std::string_view bytes, std::string* why);

}  // namespace kc
