/*
 * Keeps sound recordings as KEY.wav files below one folder and carries them in and out as tar
 * archives. Keys are checked before they become paths, and a file is decoded before file_for hands
 * it out; the verdict stays in checked_ until the store changes. Every change clears that cache
 * and raises generation_. An import runs in two steps: stage_import checks the whole archive and
 * writes it into a folder beside the store, then finish_import adds the store's other recordings
 * and swaps the two folders. A StagedImport owns its folder until it is discarded.
 */
#include "platform/recordings.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/language_pack.h"
#include "platform/regular_file.h"

namespace kc {

namespace fs = std::filesystem;

namespace {

// A tar is built of 512-byte blocks: a header fills one, and an entry's data is padded with zeros
// to a whole number of them.
constexpr std::size_t kBlock = 512;

// The dot is left out on purpose of the check in valid_key: without it no part of a key can be "."
// or "..", so a key cannot climb out of the store's folder.
bool key_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Fills the field with width - 1 zero-padded digits and the closing NUL: 0644 in a field of 8
// becomes "0000644".
void octal(char* field, std::size_t width, std::uint64_t value) {
    std::snprintf(field, width, "%0*llo", static_cast<int>(width - 1), static_cast<unsigned long long>(value));
}

// Skips spaces and NULs before the number and stops at the first one after it, since tar writers
// pad either side. A field without digits gives nullopt, not zero.
std::optional<std::uint64_t> parse_octal(std::string_view field) {
    std::uint64_t v = 0;
    bool digits = false;
    for (char c : field) {
        if (c == '\0' || c == ' ') {
            if (digits) break;
            continue;
        }
        // The bound is tested before the multiplication, so v stays far below 64 bits even in a
        // field full of sevens.
        if (c < '0' || c > '7' || v > (std::uint64_t(1) << 40)) return std::nullopt;
        v = v * 8 + static_cast<std::uint64_t>(c - '0');
        digits = true;
    }
    if (!digits) return std::nullopt;
    return v;
}

// The header's sum with its own checksum field (bytes 148 to 155) counted as spaces, so the result
// is the same before and after that field is filled in. Bytes are added unsigned, or a name
// outside ASCII would give another sum where char is signed.
unsigned checksum(const char* header) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < kBlock; ++i)
        sum += (i >= 148 && i < 156) ? unsigned(' ') : static_cast<unsigned char>(header[i]);
    return sum;
}

// A name that fills its whole field has no closing NUL, so the length is bounded by the width.
std::string field(const char* at, std::size_t width) { return std::string(at, strnlen(at, width)); }

}  // namespace

// Writes each entry as a plain file with mode 0644, owner 0 and time 0, so equal entries give
// equal bytes. A name is cut at 100 bytes without an error; the store's own names fit, as a key
// has at most 90 and ".wav" adds 4.
std::string make_tar(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out;
    for (auto& [name, bytes] : entries) {
        char h[kBlock] = {};
        std::memcpy(h, name.data(), std::min<std::size_t>(name.size(), 100));
        octal(h + 100, 8, 0644);
        octal(h + 108, 8, 0);
        octal(h + 116, 8, 0);
        octal(h + 124, 12, bytes.size());
        octal(h + 136, 12, 0);
        h[156] = '0';
        std::memcpy(h + 257, "ustar", 6);
        std::memcpy(h + 263, "00", 2);
        // Must come after every other header field is set, because the sum covers them. It leaves
        // six digits, a NUL and then the space below.
        std::snprintf(h + 148, 8, "%06o", checksum(h));
        h[155] = ' ';
        out.append(h, kBlock);
        out += bytes;
        // 300 bytes of data get 212 zeros; the outer remainder makes the padding 0, not a whole
        // block, when the data already ends on a block.
        out.append((kBlock - bytes.size() % kBlock) % kBlock, '\0');
    }
    out.append(2 * kBlock, '\0');
    return out;
}

// The path a POSIX extended header ('x') gives the entry after it: records
// of the form "LENGTH KEY=VALUE\n"; nullopt when it gives none.
std::optional<std::string> pax_path(std::string_view records) {
    // For "12 path=a.b\n" the length 12 counts the whole record, its own digits and the newline
    // included; what lies between the space and the newline is "path=a.b". The last path record
    // wins, and a malformed record ends the reading with what was found so far.
    std::optional<std::string> path;
    while (!records.empty()) {
        std::size_t length = 0;
        auto [end, ec] = std::from_chars(records.data(), records.data() + records.size(), length);
        if (ec != std::errc() || length == 0 || length > records.size()) break;
        std::string_view record = records.substr(0, length);
        records.remove_prefix(length);
        auto space = record.find(' ');
        if (space == std::string_view::npos || record.back() != '\n') break;
        record = record.substr(space + 1, record.size() - space - 2);
        if (record.starts_with("path=")) path = std::string(record.substr(5));
    }
    return path;
}

// Returns names with views into `b`, so the archive's bytes must outlive the result. Folders are
// passed over, and the first entry that breaks a rule fails the whole archive, with the reason in
// `why` when it is given.
std::optional<std::vector<std::pair<std::string, std::string_view>>> read_tar(std::string_view b, std::string* why) {
    auto fail = [&](const std::string& text) {
        if (why) *why = text;
        return std::nullopt;
    };
    std::vector<std::pair<std::string, std::string_view>> out;
    std::optional<std::string> next_name;  // from an extended header
    for (std::size_t at = 0;;) {
        // Guarantees a full header to read. It also catches an archive whose last entry lacks its
        // padding, as `at` then lies past the end.
        if (at + kBlock > b.size()) return fail("the archive ends without its closing blocks");
        const char* h = b.data() + at;
        if (std::all_of(h, h + kBlock, [](char c) { return c == '\0'; })) break;
        std::string name = field(h, 100);
        // Only a ustar header has a prefix field, the front part of a long path; in an older
        // header those bytes mean nothing.
        std::string prefix = std::string_view(h + 257, 5) == "ustar" ? field(h + 345, 155) : "";
        if (!prefix.empty()) name = prefix + "/" + name;
        auto sum = parse_octal(std::string_view(h + 148, 8));
        if (!sum || *sum != checksum(h)) return fail("entry \"" + name + "\": bad header checksum");
        char type = h[156];
        if (type == '1' || type == '2') return fail("entry \"" + name + "\": links are refused");
        // '0' and NUL both mark a plain file and '5' a folder; 'x' and 'g' are extended headers,
        // whose data describes other entries.
        if (type != '0' && type != '\0' && type != '5' && type != 'x' && type != 'g')
            return fail("entry \"" + name + "\": only plain files are accepted (type '" + std::string(1, type) + "')");
        auto size = parse_octal(std::string_view(h + 124, 12));
        if (!size) return fail("entry \"" + name + "\": bad size field");
        if (*size > kMaxRecordingBytes)
            return fail("entry \"" + name + "\": " + std::to_string(*size) + " bytes, more than the " +
                        std::to_string(kMaxRecordingBytes) + " a recording may have");
        at += kBlock;
        // The header fitted, so `at` is at most b.size() and the subtraction cannot wrap; adding
        // the size to `at` is avoided for the same reason.
        if (*size > b.size() - at) return fail("entry \"" + name + "\" runs past the end of the archive");
        std::string_view data = b.substr(at, *size);
        // Steps over the data and its padding: 700 bytes take 1024.
        at += (*size + kBlock - 1) / kBlock * kBlock;
        if (type == 'x') {
            next_name = pax_path(data);
            continue;
        }
        if (type == 'g') continue;
        // The longer name serves one entry only, so it is taken out as it is used; otherwise it
        // would rename all that follow.
        if (next_name) name = *std::exchange(next_name, std::nullopt);
        // `tar -C dir .` names every entry from "./".
        while (name.starts_with("./")) name.erase(0, 2);
        if (type != '5') out.emplace_back(name, data);
    }
    return out;
}

RecordingStore::RecordingStore(fs::path dir, Sink info, Sink error)
    : dir_(std::move(dir)), info_(std::move(info)), error_(std::move(error)) {}

// A key is one or more words joined by single slashes: "cards/cow" passes, while "/cow", "cow/"
// and "cards//cow" each have an empty word and fail. The limit of 90 leaves room for ".wav" in a
// tar name.
bool RecordingStore::valid_key(std::string_view key) {
    if (key.empty() || key.size() > 90) return false;
    std::size_t start = 0;
    while (true) {
        auto slash = key.find('/', start);
        std::string_view word = key.substr(start, slash == std::string_view::npos ? key.npos : slash - start);
        if (word.empty() || !std::all_of(word.begin(), word.end(), key_char)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

// The status is that of the path itself, not of what a link points to, so a link in the store does
// not count as a recording.
bool RecordingStore::has(const std::string& key) const {
    std::error_code ec;
    return valid_key(key) && fs::is_regular_file(fs::symlink_status(path_of(key), ec));
}

// A missing folder is an empty store. Files whose path is not a valid key are passed over, and the
// result is sorted because a folder is walked in no set order.
std::vector<std::string> RecordingStore::keys() const {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(dir_, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->is_symlink() || it->path().extension() != ".wav") continue;
        auto rel = fs::relative(it->path(), dir_, ec).replace_extension().generic_string();
        if (valid_key(rel)) out.push_back(rel);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The first request for a key reads and decodes the whole file; later ones use the verdict in
// checked_. So a broken file is reported once, not at each playing, until a change of the store
// clears the verdicts.
std::optional<fs::path> RecordingStore::file_for(const std::string& key) {
    if (!has(key)) return std::nullopt;
    auto [it, added] = checked_.try_emplace(key, true);
    if (added) {
        std::string why;
        auto bytes = read_regular_file(path_of(key), kMaxRecordingBytes, &why);
        if (bytes && !decode_wav(*bytes, &why)) bytes.reset();
        if (!bytes) {
            it->second = false;
            error_("recording " + path_of(key).string() + " is broken (" + why + "); playing the built-in voice");
        }
    }
    if (!it->second) return std::nullopt;
    return path_of(key);
}

// For a file that file_for has passed but that fails later: the verdict turns to false, so
// file_for gives nullopt from then on, and a second call reports nothing more.
void RecordingStore::mark_broken(const std::string& key, const std::string& why) {
    auto& ok = checked_[key];
    if (!ok) return;
    ok = false;
    error_("recording " + path_of(key).string() + " is broken (" + why + "); playing the built-in voice");
}

namespace {

// The folder of `key`'s file below `root`, made where missing and opened
// one part at a time, never through a link: a folder swapped for a link
// meanwhile cannot lead a write elsewhere. -1 with why in `error`.
int open_key_folder(const fs::path& root, const std::string& key, std::string* error) {
    std::error_code ec;
    fs::create_directories(root, ec);
    // The root itself may be a link; only the parts below it are opened with O_NOFOLLOW.
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot open " + root.string() + ": " + std::strerror(errno);
        return -1;
    }
    fs::path at = root;
    for (const auto& part : fs::path(key).parent_path()) {
        at /= part;
        // An existing name is no error yet: the openat below decides whether it is a real folder.
        // Both calls work from the open parent, so a change higher up the path has no effect on
        // them.
        if (::mkdirat(fd, part.c_str(), 0755) != 0 && errno != EEXIST) {
            *error = "cannot make " + at.string() + ": " + std::strerror(errno);
            ::close(fd);
            return -1;
        }
        int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Saved at once, because close may overwrite errno.
        int why = errno;
        ::close(fd);
        if (next < 0) {
            *error = at.string() + (why == ELOOP || why == ENOTDIR ? std::string(" is not a folder")
                                                                   : ": " + std::string(std::strerror(why)));
            return -1;
        }
        fd = next;
    }
    return fd;
}

// Writes through the opened folder, not by path, so the file lands in the folder that was checked.
// The descriptor is closed whether or not the write succeeds.
bool write_key_file(const fs::path& root, const std::string& key, std::string_view bytes, std::string* error) {
    int folder = open_key_folder(root, key, error);
    if (folder < 0) return false;
    const fs::path file = root / (key + ".wav");
    bool ok = write_file_atomically_at(folder, file.filename().string(), bytes, file.string(), error);
    ::close(folder);
    return ok;
}

}  // namespace

bool RecordingStore::write(const std::string& key, const Clip& clip, std::string* error) {
    if (!valid_key(key)) {
        *error = "\"" + key + "\" is not a sound key";
        return false;
    }
    return write_key_file(dir_, key, encode_wav(clip), error);
}

bool RecordingStore::keep(const std::string& key, const Clip& clip) {
    std::string error;
    bool ok = write(key, clip, &error);
    // Done before the outcome is looked at, so that the next file_for reads the file again; an old
    // verdict of "broken" would otherwise silence a good new recording.
    ++generation_;
    checked_.clear();
    if (!ok) {
        error_("could not keep the recording of " + key + ": " + error);
        return false;
    }
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f", static_cast<double>(clip.seconds()));
    info_("kept the recording of " + key + " (" + secs + " s)");
    return true;
}

bool RecordingStore::remove(const std::string& key) {
    if (!has(key)) return false;
    std::error_code ec;
    fs::remove(path_of(key), ec);
    ++generation_;
    checked_.clear();
    if (ec) {
        error_("could not remove " + path_of(key).string() + ": " + ec.message());
        return false;
    }
    info_("removed the recording of " + key + "; the built-in voice plays again");
    return true;
}

// Recordings that cannot be read or decoded are reported and left out, and the export still
// succeeds; `count` holds only those written. An empty store gives an archive of just the two
// closing blocks. The full error goes to the sink, a short one to `problem`; both pointers may be
// null.
bool RecordingStore::export_to(const fs::path& archive, int* count, std::string* problem) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (auto& key : keys()) {
        std::string why;
        auto bytes = read_regular_file(path_of(key), kMaxRecordingBytes, &why);
        if (!bytes || !decode_wav(*bytes, &why)) {
            error_("left out of the export: " + path_of(key).string() + " (" + why + ")");
            continue;
        }
        entries.emplace_back(key + ".wav", std::move(*bytes));
    }
    std::string error;
    if (!write_file_atomically(archive, make_tar(entries), &error)) {
        error_("could not export the recordings to " + archive.string() + ": " + error);
        if (problem) *problem = archive.filename().string() + " could not be written";
        return false;
    }
    info_("exported " + std::to_string(entries.size()) + " recordings to " + archive.string());
    if (count) *count = static_cast<int>(entries.size());
    return true;
}

namespace {

// Every file of `from` (a store's folder) that `to` has not, hard-linked
// into `to`, or copied where the file system has no links; false at the
// first thing that is not a plain file or folder, or is a file where `to`
// has a folder.
bool link_tree(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    // Nothing to add when there is no store yet, as before a first recording.
    if (!fs::exists(fs::symlink_status(from, ec))) return true;
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path target = to / fs::relative(it->path(), from, ec);
        auto st = it->symlink_status(ec);
        if (fs::is_directory(st)) {
            fs::create_directories(target, ec);
        } else if (fs::is_regular_file(st)) {
            // A file already in `to` wins, which is how an imported voice replaces the one in the
            // store.
            if (fs::is_regular_file(fs::symlink_status(target, ec))) continue;
            // Looking at a target that is not there may have left an error in ec, which would end
            // the loop.
            ec.clear();
            fs::create_hard_link(it->path(), target, ec);
            if (ec) {
                ec.clear();
                fs::copy_file(it->path(), target, ec);
            }
        } else {
            *error = it->path().string() + " is not a folder or a plain file";
            return false;
        }
        if (ec) break;
    }
    if (ec) *error = "cannot copy the recordings of " + from.string() + ": " + ec.message();
    return !ec;
}

}  // namespace

namespace {

// A card's voice in a language pack is kept under the language's code
// ("ur/cards/cow", "pa-arab/cards/cow"): the key without it, or the key
// itself when its first part is not one code of a language setting.
std::string without_language(const std::string& key) {
    auto slash = key.find('/');
    if (slash == std::string::npos || language_codes(key.substr(0, slash)).size() != 1) return key;
    return key.substr(slash + 1);
}

}  // namespace

StagedImport::StagedImport(StagedImport&& other) noexcept { *this = std::move(other); }

StagedImport& StagedImport::operator=(StagedImport&& other) noexcept {
    // Without this test a move onto itself would delete its own folder in discard().
    if (this == &other) return *this;
    discard();
    archive = std::move(other.archive);
    keys = std::move(other.keys);
    problem = std::move(other.problem);
    detail = std::move(other.detail);
    stopped = other.stopped;
    // Exchanged, not just moved: the source must be left with no folder and no count, or its
    // destructor would delete the folder now owned here and count down twice.
    folder_ = std::exchange(other.folder_, {});
    open_ = std::exchange(other.open_, nullptr);
    return *this;
}

StagedImport::~StagedImport() { discard(); }

// Removes the folder and then gives back its place in the store's count, so the folder is not
// swept by a new import while it is still being removed. Both are cleared, so a second call does
// nothing; the problem, detail and stopped flag stay readable.
void StagedImport::discard() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
    folder_.clear();
    if (open_) open_->fetch_sub(1);
    open_ = nullptr;
}

namespace {

// `problem` is the short reason finish_import hands its caller, `detail` the one it reports to the
// error sink. The keys are dropped because some may have been written before the refusal.
void refuse(StagedImport& out, std::string problem, std::string detail) {
    out.problem = std::move(problem);
    out.detail = std::move(detail);
    out.keys.clear();
}

}  // namespace

// A folder of its own beside the store, where the new recordings are made
// whole before they take the store's place at once, so that an import that
// is refused or killed half-way leaves the store exactly as it was.
bool RecordingStore::stage_folder(StagedImport& out) const {
    std::error_code ec;
    const fs::path parent = dir_.has_parent_path() ? dir_.parent_path() : fs::path(".");
    fs::create_directories(parent, ec);
    const std::string prefix = dir_.filename().string() + ".import-";
    // Held from the count to mkdtemp: otherwise a second import could make its folder while the
    // first is still sweeping, and lose it.
    std::lock_guard<std::mutex> lock(stage_mutex_);
    // Points into this store, so a StagedImport must be discarded or destroyed before the store
    // is.
    out.open_ = &open_stages_;
    // A previous count of 0 means no import staged through this store is alive, so folders with
    // the prefix are leftovers.
    if (open_stages_.fetch_add(1) == 0)
        for (auto& e : fs::directory_iterator(parent, ec))
            if (e.path().filename().string().starts_with(prefix)) fs::remove_all(e.path(), ec);  // a killed import's
    // mkdtemp replaces the six X's in place, so `pattern` afterwards holds the name of the folder
    // made.
    std::string pattern = (parent / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        refuse(out, "the voices could not be saved",
               "cannot make a folder beside " + dir_.string() + ": " + std::strerror(errno));
        return false;
    }
    out.folder_ = pattern;
    return true;
}

// Two passes: the first checks every entry without touching the disk, the second writes. A bad
// last entry is thus refused before any folder is made. A stop is looked for at each entry and
// sets `stopped`, with no problem given.
void RecordingStore::check_and_stage(std::string_view bytes, const std::set<std::string>* playable,
                                     ImportProgress& progress, StagedImport& out) const {
    std::string why;
    auto entries = read_tar(bytes, &why);
    if (!entries) return refuse(out, "the file is not an archive of voices", why);
    if (entries->size() > kMaxArchiveEntries)
        return refuse(out, "it has more than " + std::to_string(kMaxArchiveEntries) + " voices",
                      std::to_string(entries->size()) + " entries, more than the " +
                          std::to_string(kMaxArchiveEntries) + " an archive of recordings may have");
    progress.total = static_cast<int>(entries->size());
    std::vector<std::pair<std::string, std::string_view>> wavs;
    std::set<std::string> seen;
    for (auto& [name, data] : *entries) {
        if (progress.stop) return void(out.stopped = true);
        const std::string entry = "entry \"" + name + "\"";
        // "cards/cow.wav" gives "cards/cow"; any other ending, or ".wav" alone, gives an empty
        // key, which valid_key refuses.
        std::string key = name.size() > 4 && name.ends_with(".wav") ? name.substr(0, name.size() - 4) : "";
        if (!valid_key(key))
            return refuse(out, "it holds a file that is not a voice", entry + " is not named KEY.wav with a sound key");
        // With a null `playable` any valid key passes. Otherwise the key must be listed as it is
        // or without its language: "ur/cards/cow" passes when "cards/cow" is listed.
        if (playable && !playable->contains(key) && !playable->contains(without_language(key)))
            return refuse(out, "a voice in it matches nothing in this app",
                          entry + " is the voice of no card, line or letter of this app");
        // Compared by key, after "./" was removed from the names, so "./cow.wav" and "cow.wav"
        // count as the same voice.
        if (!seen.insert(key).second) return refuse(out, "it holds a voice twice", entry + " appears twice");
        auto clip = decode_wav(data, &why);
        if (!clip) return refuse(out, "a voice in it cannot be played", entry + ": " + why);
        if (clip->seconds() > kMaxRecordingSeconds)
            return refuse(out, "a voice in it is too long", entry + " is longer than a recording may be");
        if (clip->samples.empty()) return refuse(out, "a voice in it is silent", entry + " holds no sound");
        wavs.emplace_back(key, data);
        ++progress.checked;
    }
    if (!stage_folder(out)) return;
    for (auto& [key, wav] : wavs) {
        if (progress.stop) return void(out.stopped = true);
        auto clip = decode_wav(wav);  // decoded again here, one at a time, rather than all held
        // The sound is encoded anew, not copied, so an imported file has the same form as one made
        // by write().
        if (!clip || !write_key_file(out.folder_, key, encode_wav(*clip), &why))
            return refuse(out, "the voices could not be saved", why);
        out.keys.push_back(key);
        ++progress.written;
    }
    sync_folder(out.folder_);
}

// Leaves the store's recordings, checked_ and generation_ as they are; they change only in
// finish_import. The result carries either a staged folder or the reason there is none.
StagedImport RecordingStore::stage_import(const fs::path& archive, const std::set<std::string>* playable,
                                          ImportProgress* progress) const {
    ImportProgress own;
    StagedImport out;
    out.archive = archive;
    std::error_code ec;
    std::string why;
    if (!fs::exists(archive, ec)) {
        refuse(out, "there is no " + archive.filename().string(), "no such file");
    } else if (auto bytes = read_regular_file(archive, kMaxArchiveBytes, &why)) {
        check_and_stage(*bytes, playable, progress ? *progress : own, out);
    } else {
        refuse(out, "the file could not be read", why);
    }
    // A refused or stopped import gives up its half-filled folder here, not when the caller lets
    // go of the result.
    if (!out.problem.empty() || out.stopped) out.discard();
    return out;
}

// Returns the number of voices that came from the archive, or -1 when it was refused or stopped.
// With a and b in the store and b and c in the archive, the store ends with a, the archive's b and
// c, and the result is 2.
int RecordingStore::finish_import(StagedImport staged, std::string* problem) {
    auto refused = [&](const std::string& short_reason, const std::string& why) {
        if (problem) *problem = short_reason;
        error_("refused to import " + staged.archive.string() + ": " + why);
        return -1;
    };
    if (staged.stopped) {
        info_("the import of " + staged.archive.string() + " was stopped");
        return -1;
    }
    if (!staged.staged()) return refused(staged.problem, staged.detail);
    std::string error;
    // The recordings kept meanwhile, those the archive does not replace.
    bool swapped = link_tree(dir_, staged.folder_, &error) && exchange_folders(staged.folder_, dir_, &error);
    // Raised even when the swap failed, so that nothing relies on verdicts from before the
    // attempt.
    ++generation_;
    checked_.clear();
    if (!swapped) return refused("the voices could not be saved", error);
    sync_folder(dir_.has_parent_path() ? dir_.parent_path() : fs::path("."));
    // After the swap the staged folder's path holds the former store, so this deletes the replaced
    // recordings. It must not run before the swap has succeeded.
    staged.discard();  // the old store
    info_("imported " + std::to_string(staged.keys.size()) + " recordings from " + staged.archive.string());
    return static_cast<int>(staged.keys.size());
}

int RecordingStore::import_from(const fs::path& archive, const std::set<std::string>* playable) {
    return finish_import(stage_import(archive, playable));
}

}  // namespace kc
