// The cards' language: shows every card's word and level name, and says
// every card and intro, in the languages the `language` setting names
// (content/lang/CODE/, platform/language_pack.h). English is the scene as it
// ships; another language is set over it when the program starts and at
// once when a grown-up switches, so a card already on show changes too.
// A word or sound a pack lacks stays English, with one line per pack and key.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/controller.h"
#include "platform/language_pack.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace kc {

class cardLanguage : public Controller {
public:
    RefArray<Node> texts;  // the card words, level names and titles the packs translate
    std::string keys;      // their pack keys, one per text, separated by spaces
    std::string sounds;    // the sound keys the packs voice (cards and intros),
                           // separated by spaces
    Ref<Node> label;       // the parents' corner's switch: "Card language: English"

    void create() override;
    // English, then each other pack, then English with each (the corner's
    // switch).
    void switch_language();
    // A pack from kidcards-language.tar beside the preferences, into the
    // family's own packs (lang/ there), checked whole first.
    void import_pack();

    static void register_class(ClassRegistry& classes);

private:
    void apply(const std::string& setting);
    // Where packs are: the family's own (beside the preferences), then the shipped ones.
    std::vector<std::filesystem::path> lang_dirs() const;
    const LanguagePack* pack(const std::string& code);
    std::string word_in(const std::string& code, std::size_t i);
    std::vector<Sound::Voice> voices_in(const std::vector<std::string>& codes, Sound& sound);
    void show_label(const std::vector<std::string>& codes);
    void fell_back(const std::string& code, const std::string& what, const std::string& key);

    std::vector<std::string> english_;  // the texts as the scene set them
    std::vector<std::string> key_list_;
    std::map<std::string, std::optional<LanguagePack>> packs_;
    std::set<std::string> reported_;
    std::string shown_ = "en";
};

}  // namespace kc
