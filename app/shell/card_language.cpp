#include "app/shell/card_language.h"

#include <sstream>

#include "app/shell/shell.h"
#include "platform/engine.h"
#include "platform/recordings.h"
#include "platform/settings.h"

namespace kc {

namespace {

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

// The order is a rule: pack() tries the folders from first to last, so a family's pack goes before
// a shipped one of the same code. import_pack() takes the front as its target, which is the
// family's folder only when there is a recording store.
std::vector<std::filesystem::path> cardLanguage::lang_dirs() const {
    std::vector<std::filesystem::path> dirs;
    if (RecordingStore* store = ctx().backend().recordings()) dirs.push_back(store->dir().parent_path() / "lang");
    dirs.push_back(std::filesystem::path(ctx().engine().scene().base_dir) / "lang");
    return dirs;
}

void cardLanguage::create() {
    key_list_ = split(keys);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Node& n = texts[i];
        // A node without text still adds an empty string, so that english_[i], texts[i] and
        // key_list_[i] stay in step.
        english_.push_back(n.text ? n.text->style().value : std::string());
    }
    // Keys and texts are matched by position alone; one key too few would shift every later word
    // onto the wrong card.
    if (key_list_.size() != english_.size())
        throw Stop("cardLanguage has " + std::to_string(english_.size()) + " texts and " +
                   std::to_string(key_list_.size()) + " keys");
    // shown_ starts as "en", so with an English setting this fills the label and leaves the scene
    // as it is.
    apply(settings::language.read(ctx()));
}

// A failed read is kept too, as an empty optional, so each pack is read and its error logged once
// until import_pack() erases the entry. The last folder is tried even when the code is not there,
// which lets read_pack() fill in the reason. The pointer returned leads into packs_ and ends with
// that entry.
const LanguagePack* cardLanguage::pack(const std::string& code) {
    auto [it, added] = packs_.try_emplace(code);
    if (added) {
        std::string why;
        std::error_code ec;
        const auto dirs = lang_dirs();
        for (const auto& dir : dirs)
            if (!it->second && (std::filesystem::exists(dir / code, ec) || dir == dirs.back()))
                it->second = read_pack(dir / code, &why);
        if (!it->second) ctx().log_error("cannot read the language pack " + code + ": " + why);
    }
    return it->second ? &*it->second : nullptr;
}

void cardLanguage::fell_back(const std::string& code, const std::string& what, const std::string& key) {
    // The space after the code lets import_pack() forget one pack's reports by prefix, without
    // touching a code that merely begins with the same letters.
    if (reported_.insert(code + ' ' + key).second)
        ctx().log_error("language pack " + code + " has no " + what + " for " + key + "; it stays English");
}

std::string cardLanguage::word_in(const std::string& code, std::size_t i) {
    if (code == "en") return english_[i];
    const LanguagePack* p = pack(code);
    if (const std::string* w = p ? p->word(key_list_[i]) : nullptr) return *w;
    // Without a pack nothing is reported here, because pack() has already logged that it cannot be
    // read.
    if (p) fell_back(code, "word", key_list_[i]);
    return english_[i];
}

std::vector<Sound::Voice> cardLanguage::voices_in(const std::vector<std::string>& codes, Sound& sound) {
    const std::string& key = sound.name();
    std::vector<Sound::Voice> voices;
    for (const std::string& code : codes) {
        if (code == "en") {
            voices.push_back({key, sound.file()});
            continue;
        }
        const LanguagePack* p = pack(code);
        auto file = p ? p->sound(key) : std::nullopt;
        if (!file && p) fell_back(code, "sound", key);
        // A missing sound still gets its own voice, playing the English file, so there is one
        // voice per code in the order of the codes. For the key "cat", "en" gives the name "cat"
        // and "de" gives "de/cat".
        voices.push_back({code + "/" + key, file ? std::filesystem::absolute(*file).string() : sound.file()});
    }
    return voices;
}

void cardLanguage::apply(const std::string& setting) {
    std::vector<std::string> codes = language_codes(setting);
    for (const std::string& code : codes)
        if (code != "en" && !pack(code)) codes.clear();
    // At least one code must remain, as codes.back() is used below.
    if (codes.empty()) codes = {"en"};
    std::string wanted;
    for (const std::string& c : codes) wanted += (wanted.empty() ? "" : "+") + c;
    // The label is set before the early return, or it would stay unfilled when the program starts
    // in English.
    show_label(codes);
    if (wanted == shown_) return;
    shown_ = wanted;
    for (std::size_t i = 0; i < english_.size(); ++i) {
        std::string text;
        // a level's name has room for one line: in two languages it is the second's
        bool name = key_list_[i].starts_with("menu/") || key_list_[i].starts_with("title/");
        for (const std::string& code : name ? std::vector<std::string>{codes.back()} : codes) {
            std::string w = word_in(code, i);
            // Each language gets a line, but a word equal to the text so far is dropped: "cat" and
            // "Katze" give two lines, "taxi" and "taxi" one.
            if (text.empty() || w != text) text += (text.empty() ? "" : "\n") + w;
        }
        if (Node& n = texts[i]; n.text) n.text->set(text);
    }
    Scene& scene = ctx().engine().scene();
    for (const std::string& key : split(sounds)) {
        auto it = scene.sounds.find(key);
        if (it == scene.sounds.end()) continue;
        // English alone clears the voices instead of listing a single one.
        if (codes == std::vector<std::string>{"en"}) it->second->set_voices({});
        else it->second->set_voices(voices_in(codes, *it->second));
    }
}

void cardLanguage::show_label(const std::vector<std::string>& codes) {
    if (!label.is_set()) return;
    std::string shown = "Card language";
    for (const std::string& code : codes) {
        const LanguagePack* p = code == "en" ? nullptr : pack(code);
        shown += "\n" + (p ? p->name : std::string("English"));
    }
    Node& n = *label;
    if (n.text && n.text->style().value != shown) n.text->set(shown);
}

// Steps to the next choice and wraps at the end. With packs de and fr the round is en, de, fr,
// en+de, en+fr, then en again; a stored setting that is not among them also leads to en.
void cardLanguage::switch_language() {
    std::vector<std::string> choices = {"en"};
    std::error_code ec;
    std::vector<std::string> others;
    for (const auto& dir : lang_dirs())
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            std::string code = entry.path().filename().string();
            if (entry.is_directory(ec) && code != "en" && !language_codes(code).empty()) others.push_back(code);
        }
    std::sort(others.begin(), others.end());
    // A code may lie in both folders; sorting first brings the two together, as unique() drops
    // only neighbours.
    others.erase(std::unique(others.begin(), others.end()), others.end());
    for (const std::string& o : others) choices.push_back(o);
    for (const std::string& o : others) choices.push_back("en+" + o);
    std::string now = settings::language.read(ctx());
    auto at = std::find(choices.begin(), choices.end(), now);
    std::string next = at == choices.end() || at + 1 == choices.end() ? choices[0] : *(at + 1);
    settings::language.write(ctx(), next);
    apply(next);
}

void cardLanguage::import_pack() {
    RecordingStore* store = ctx().backend().recordings();
    if (!store) throw Stop("no folder of the family's own to import into");
    const std::filesystem::path from = store->dir().parent_path() / "kidcards-language.tar";
    const std::filesystem::path into = lang_dirs().front();
    std::error_code ec;
    std::filesystem::create_directories(into, ec);
    std::string why;
    // The kc:: is needed, because inside the class the plain name means this method.
    std::string code = kc::import_pack(from, into, &why);
    // An empty code means failure: the packs already read and the words on show stay as they were.
    if (code.empty()) return ctx().log_error(why);
    ctx().log_info("imported the language pack " + code + " from " + from.string());
    // Both the cached pack and its old reports must go before apply(), or the former words would
    // be shown again and new gaps would go unlogged.
    packs_.erase(code);
    std::erase_if(reported_, [&](const std::string& r) { return r.starts_with(code + ' '); });
    shown_.clear();  // its words and sounds again, if it is on show
    apply(settings::language.read(ctx()));
}

void cardLanguage::register_class(ClassRegistry& classes) {
    classes.add(ClassBuilder<cardLanguage>("cardLanguage")
                    .field("texts", &cardLanguage::texts)
                    .field("keys", &cardLanguage::keys)
                    .field("sounds", &cardLanguage::sounds)
                    .field("label", &cardLanguage::label)
                    .op("switch_language", &cardLanguage::switch_language)
                    .op("import_pack", &cardLanguage::import_pack)
                    .build());
}

void register_card_language(ClassRegistry& classes) { cardLanguage::register_class(classes); }

}  // namespace kc
