/*
 * Reads, checks and installs language packs, folders that hold a words.txt and a folder of sounds.
 * read_pack loads the file and hands its text to read_words, which feeds it line by line to
 * take_line and stops at the first bad line. import_pack runs the same parser over an archive's
 * words.txt before it writes anything, so an installed pack has passed the rules read_pack applies
 * later. language_codes decides which folder names are acceptable, for a preference as well as for
 * an archive. The helpers return a problem as text, empty when there is none, while import_pack
 * returns an empty code on failure.
 */
#include "platform/language_pack.h"

#include <set>

#include "platform/atomic_file.h"
#include "platform/format.h"
#include "platform/recordings.h"
#include "platform/regular_file.h"
#include "platform/voice.h"

namespace kc {

namespace {

bool valid_utf8(std::string_view s) {
    char32_t code = 0;
    while (!s.empty()) {
        std::size_t length = utf8_sequence(s, code);
        // A length of 0 has to end the loop here, since remove_prefix(0) would never shorten s.
        if (length == 0) return false;
        s.remove_prefix(length);
    }
    return true;
}

bool has_control(const std::string& s) {
    // Plain char may be signed, and the bytes of non-ASCII UTF-8 letters (0x80 and up) would then
    // be negative and count as below 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// Reads one "KEY WORD" line into the pack; returns why it is bad, or empty.
std::string take_line(LanguagePack& pack, std::string line) {
    // read_words splits at '\n' only, so a file with CRLF endings leaves a '\r' here that
    // has_control would refuse.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') return {};
    auto space = line.find(' ');
    if (space == std::string::npos) return "a line is KEY WORD, and this one has no word";
    std::string key = line.substr(0, space);
    // With nothing but spaces after the key, the search gives npos; substr from line.size() then
    // yields an empty word instead of throwing, and the line ends in "no word for KEY".
    std::string word = line.substr(
        line.find_first_not_of(' ', space) == std::string::npos ? line.size() : line.find_first_not_of(' ', space));
    while (!word.empty() && word.back() == ' ') word.pop_back();
    if (!RecordingStore::valid_key(key))
        return "\"" + key + "\" is not a key (words of letters, digits, _ and - joined by /)";
    if (word.empty()) return "no word for " + key;
    if (!valid_utf8(word)) return "the word of " + key + " is not UTF-8";
    if (has_control(word)) return "the word of " + key + " holds a control character";
    // Keys under pack/ fill fields and never enter words, so missing_from does not ask a
    // translation to have them.
    if (key == "pack/name") pack.name = word;
    else if (key == "pack/font") {
        if (word != "sans" && word != "urdu") return "pack/font is sans or urdu, not \"" + word + "\"";
        pack.font = word;
    } else if (key == "pack/sounds") pack.sounds = word;
    else if (key.starts_with("pack/")) return "unknown pack setting " + key;
    else if (!pack.words.emplace(key, word).second) return key + " is given twice";
    return {};
}

}  // namespace

const std::string* LanguagePack::word(const std::string& key) const {
    auto it = words.find(key);
    return it == words.end() ? nullptr : &it->second;
}

std::optional<std::filesystem::path> LanguagePack::sound(const std::string& key) const {
    std::error_code ec;
    // A key with both files gets the .ogg. The error_code overload makes a path that cannot be
    // examined count as absent instead of throwing.
    for (const char* ext : {".ogg", ".wav"}) {
        auto file = dir / sounds / (key + ext);
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::optional<LanguagePack> read_pack(const std::filesystem::path& dir, std::string* error) {
    auto file = dir / "words.txt";
    std::string why;
    auto text = read_regular_file(file, kMaxWordsBytes, &why);
    if (!text) {
        if (error) *error = file.string() + ": " + why;
        return std::nullopt;
    }
    LanguagePack pack;
    pack.dir = dir;
    pack.code = dir.filename().string();
    // A path with a trailing slash, such as lang/ur/, has an empty filename(); its parent_path()
    // is lang/ur, which gives "ur".
    if (pack.code.empty()) pack.code = dir.parent_path().filename().string();
    // Set before the words are read, so that a pack/name line can replace it.
    pack.name = pack.code;
    if (!read_words(*text, file.string(), pack, error)) return std::nullopt;
    return pack;
}

bool read_words(const std::string& text, const std::string& file, LanguagePack& pack, std::string* error) {
    std::size_t start = 0;
    // With <=, text that ends in '\n' yields one last empty line, which take_line ignores; empty
    // text is accepted the same way.
    for (int line = 1; start <= text.size(); ++line) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string problem = take_line(pack, text.substr(start, end - start));
        if (!problem.empty()) {
            if (error) *error = file + ":" + std::to_string(line) + ": " + problem;
            return false;
        }
        start = end + 1;
    }
    return true;
}

namespace {

constexpr float kMaxPackSoundSeconds = 10;  // an intro says its line and the first card

// Why the archive's entries are no pack, or empty; the pack's code in `code`.
std::string check_pack_entries(const std::vector<std::pair<std::string, std::string_view>>& entries,
                               std::string& code) {
    if (entries.size() > kMaxArchiveEntries) return std::to_string(entries.size()) + " entries, more than a pack has";
    // The first entry decides the folder, and the loop below holds the other entries to it. A name
    // without a slash is taken whole. language_codes then refuses an empty code, and "ur+en"
    // because it gives two.
    code = entries.empty() ? "" : entries[0].first.substr(0, entries[0].first.find('/'));
    if (language_codes(code).size() != 1 || code == "en")
        return "the first entry is not in a language's folder (ur/...)";
    bool words = false;
    std::set<std::string> seen;
    for (const auto& [name, data] : entries) {
        const std::string entry = "entry \"" + name + "\"";
        if (!name.starts_with(code + "/")) return entry + " is outside the folder " + code;
        std::string rest = name.substr(code.size() + 1);
        if (!seen.insert(rest).second) return entry + " appears twice";
        if (rest == "words.txt") {
            LanguagePack pack;
            std::string why;
            // The size is tested first, so `why` is still empty when the file is too large; that
            // is how the next line tells the two failures apart.
            if (data.size() > kMaxWordsBytes || !read_words(std::string(data), name, pack, &why))
                return why.empty() ? entry + " is too large" : why;
            words = true;
            continue;
        }
        // 7 is the length of "sounds/" and 11 adds the 4 of ".wav": "sounds/cards/cow.wav" has 20
        // characters, so 9 are kept from position 7, "cards/cow".
        std::string key = rest.starts_with("sounds/") && rest.ends_with(".wav") ? rest.substr(7, rest.size() - 11) : "";
        if (!RecordingStore::valid_key(key)) return entry + " is not words.txt or sounds/KEY.wav";
        std::string why;
        auto clip = decode_wav(data, &why);
        if (!clip) return entry + ": " + why;
        if (clip->samples.empty() || clip->seconds() > kMaxPackSoundSeconds)
            return entry + " holds no sound or is over 10 s";
    }
    return words ? "" : "it has no " + code + "/words.txt";
}

}  // namespace

std::string import_pack(const std::filesystem::path& archive, const std::filesystem::path& lang_dir,
                        std::string* error) {
    namespace fs = std::filesystem;
    auto refuse = [&](const std::string& why) {
        if (error) *error = "cannot import the language pack " + archive.string() + ": " + why;
        return std::string();
    };
    std::string why, code;
    // The entries hold string_views instead of copies, so `bytes` stays in scope until the last
    // one is written.
    auto bytes = read_regular_file(archive, kMaxArchiveBytes, &why);
    if (!bytes) return refuse(why);
    auto entries = read_tar(*bytes, &why);
    if (!entries) return refuse(why);
    if (std::string problem = check_pack_entries(*entries, code); !problem.empty()) return refuse(problem);
    // Written whole into a folder of its own, then exchanged for the old one
    // at once, so that a kill at any moment leaves one pack or the other.
    std::error_code ec;
    const fs::path incoming = lang_dir / ("." + code + ".incoming");
    // An interrupted import may have left files here, which would otherwise end up in the new
    // pack.
    fs::remove_all(incoming, ec);
    for (const auto& [name, data] : *entries) {
        fs::path file = incoming / name.substr(code.size() + 1);
        fs::create_directories(file.parent_path(), ec);
        // Up to this point only the incoming folder has been touched, so a failed write leaves the
        // installed pack as it was.
        if (!write_file_atomically(file, data, &why)) {
            fs::remove_all(incoming, ec);
            return refuse(why);
        }
    }
    sync_folder(incoming);
    if (!exchange_folders(incoming, lang_dir / code, &why)) {
        fs::remove_all(incoming, ec);
        return refuse(why);
    }
    sync_folder(lang_dir);
    fs::remove_all(incoming, ec);  // the old pack
    return code;
}

bool has_arabic_letter(const std::string& text) {
    // U+0600..U+06FF and U+0750..U+077F are two bytes in UTF-8: D8..DD
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xd8 && c <= 0xdd) return true;
    }
    return false;
}

std::vector<std::string> language_codes(const std::string& setting) {
    std::vector<std::string> codes;
    std::size_t start = 0;
    while (start <= setting.size()) {
        auto end = setting.find('+', start);
        if (end == std::string::npos) end = setting.size();
        std::string code = setting.substr(start, end - start);
        // One bad code empties the whole result, so "en+" names no language: its second code is
        // empty. Neither '.' nor '/' is allowed, which keeps a code a single folder name and
        // distinct from import_pack's dotted incoming folder.
        if (code.empty() || code.size() > 20 ||
            code.find_first_not_of("abcdefghijklmnopqrstuvwxyz-_0123456789") != std::string::npos)
            return {};
        codes.push_back(code);
        start = end + 1;
    }
    return codes;
}

std::vector<std::string> missing_from(const LanguagePack& pack, const LanguagePack& english) {
    std::vector<std::string> missing;
    for (const auto& [key, word] : english.words) {
        if (!pack.word(key)) missing.push_back(pack.code + ": no word for " + key);
        // A sound is asked for only where English has one. Keys that only the pack has are not
        // looked at.
        if (english.sound(key) && !pack.sound(key)) missing.push_back(pack.code + ": no sound for " + key);
    }
    return missing;
}

}  // namespace kc
