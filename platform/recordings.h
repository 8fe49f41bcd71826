// A parent's recordings: one WAV file for each sound key (`cards/cat` is
// recordings/cards/cat.wav in the user's data folder), played instead of the
// shipped sound of that key. Exported and imported as one tar archive.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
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

    // Every recording into one tar archive, written atomically.
    bool export_to(const std::filesystem::path& archive);
    // Checks the whole archive first (names, types, sizes, formats) and
    // writes nothing unless every entry passes. Given `playable`, the sound
    // keys the scene can play, an entry for any other key is refused too (a
    // key may carry a language pack's code in front: "ur/cards/cow").
    // Returns the count kept, or -1 after one error line naming the archive
    // and the entry.
    int import_from(const std::filesystem::path& archive, const std::set<std::string>* playable = nullptr);

private:
    bool write(const std::string& key, const Clip& clip, std::string* error);
    bool swap_in(const std::vector<std::pair<std::string, std::string_view>>& wavs, std::string* error);

    std::filesystem::path dir_;
    Sink info_, error_;
    int generation_ = 0;
    std::map<std::string, bool> checked_;  // key -> reads; cleared by each change
};

// The ustar archive of (name, bytes) entries, and its reader. The reader
// refuses (and says why) anything but regular files within the limits.
std::string make_tar(const std::vector<std::pair<std::string, std::string>>& entries);
// The entries' bytes are views into `bytes`.
std::optional<std::vector<std::pair<std::string, std::string_view>>> read_tar(std::string_view bytes, std::string* why);

}  // namespace kc
