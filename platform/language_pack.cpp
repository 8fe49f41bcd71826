#include "platform/language_pack.h"

#include "platform/recordings.h"
#include "platform/regular_file.h"

namespace kc {

namespace {

bool valid_utf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += extra + 1;
    }
    return true;
}

bool has_control(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// Reads one "KEY WORD" line into the pack; returns why it is bad, or empty.
std::string take_line(LanguagePack& pack, std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') return {};
    auto space = line.find(' ');
    if (space == std::string::npos) return "a line is KEY WORD, and this one has no word";
    std::string key = line.substr(0, space);
    std::string word = line.substr(
        line.find_first_not_of(' ', space) == std::string::npos ? line.size() : line.find_first_not_of(' ', space));
    while (!word.empty() && word.back() == ' ') word.pop_back();
    if (!RecordingStore::valid_key(key))
        return "\"" + key + "\" is not a key (words of letters, digits, _ and - joined by /)";
    if (word.empty()) return "no word for " + key;
    if (!valid_utf8(word)) return "the word of " + key + " is not UTF-8";
    if (has_control(word)) return "the word of " + key + " holds a control character";
    if (key == "pack/name")
        pack.name = word;
    else if (key == "pack/font") {
        if (word != "sans" && word != "urdu") return "pack/font is sans or urdu, not \"" + word + "\"";
        pack.font = word;
    } else if (key == "pack/sounds")
        pack.sounds = word;
    else if (key.starts_with("pack/"))
        return "unknown pack setting " + key;
    else if (!pack.words.emplace(key, word).second)
        return key + " is given twice";
    return {};
}

}  // namespace

const std::string* LanguagePack::word(const std::string& key) const {
    auto it = words.find(key);
    return it == words.end() ? nullptr : &it->second;
}

std::optional<std::filesystem::path> LanguagePack::sound(const std::string& key) const {
    std::error_code ec;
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
    if (pack.code.empty()) pack.code = dir.parent_path().filename().string();
    pack.name = pack.code;
    std::size_t start = 0;
    for (int line = 1; start <= text->size(); ++line) {
        auto end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        std::string problem = take_line(pack, text->substr(start, end - start));
        if (!problem.empty()) {
            if (error) *error = file.string() + ":" + std::to_string(line) + ": " + problem;
            return std::nullopt;
        }
        start = end + 1;
    }
    return pack;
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
        if (english.sound(key) && !pack.sound(key)) missing.push_back(pack.code + ": no sound for " + key);
    }
    return missing;
}

}  // namespace kc
