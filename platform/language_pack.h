// Language packs: a folder per language (content/lang/ur/) with the written
// word of every card, level name and line in words.txt, and a sound per key
// in sounds/KEY.ogg (or .wav). docs/language-packs.md has the format.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kc {

inline constexpr std::size_t kMaxWordsBytes = 1u << 20;

struct LanguagePack {
    std::string code;                         // the folder's name: "ur"
    std::filesystem::path dir;                // the folder
    std::string name;                         // pack/name: how the switch names it ("اردو")
    std::string font = "sans";                // pack/font: "sans" or "urdu"
    std::filesystem::path sounds = "sounds";  // pack/sounds: the sounds' folder, relative to dir
    std::map<std::string, std::string> words;

    const std::string* word(const std::string& key) const;
    // The sound file of a key, .ogg or .wav, if the pack has one.
    std::optional<std::filesystem::path> sound(const std::string& key) const;
};

// Reads DIR/words.txt. A bad line makes the whole pack unreadable: `error`
// then says "FILE:LINE: why".
std::optional<LanguagePack> read_pack(const std::filesystem::path& dir, std::string* error);

// The words of words.txt's text into `pack`; on a bad line false, with
// "FILE:LINE: why" in `error` (`file` names the text).
bool read_words(const std::string& text, const std::string& file, LanguagePack& pack, std::string* error);

// Imports a pack from a tar archive of CODE/words.txt and CODE/sounds/KEY.wav
// entries into lang_dir/CODE, in place of one there. The whole archive is
// checked first (plain files only, names inside the pack, sizes, the words,
// every sound decodes) and nothing is written unless all of it passes.
// Returns the pack's code, or empty with why in `error`.
std::string import_pack(const std::filesystem::path& archive, const std::filesystem::path& lang_dir,
                        std::string* error);

// Whether `text` holds a letter of the Arabic script (Urdu's).
bool has_arabic_letter(const std::string& text);

// The languages a `language` preference names: "en+ur" is {"en", "ur"};
// empty when it names none that is a plain folder name.
std::vector<std::string> language_codes(const std::string& setting);

// What a pack lacks against the English one: one line per missing word or
// sound ("ur: no word for cards/cow").
std::vector<std::string> missing_from(const LanguagePack& pack, const LanguagePack& english);

}  // namespace kc
