// The shipped scene in every card language: in Urdu every card word, level
// name and title is in the Arabic script and every card and intro says the
// Urdu pack's sound; both shows English over Urdu and says one after the
// other; the English pack is the scene's own words and sounds; a pack of
// three cards made from files shows those and keeps the rest English with
// one line each; the corner's switch goes English, Urdu, both, English.
#include "app/shell/card_language.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>

#include "app/app.h"
#include "platform/headless/headless_backend.h"
#include "platform/settings.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

namespace fs = std::filesystem;
const std::string kContent = KIDCARDS_CONTENT_DIR;

// Splits on whitespace of any length, so no empty words come out. The card language keeps its key
// lists as such strings.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The shipped scene loaded (creation steps run) with `language` stored.
struct Loaded {
    // The language is stored before the scene loads, so the creation steps already find it.
    // Another content folder can be given to try other packs.
    explicit Loaded(const std::string& language, const std::string& content = kContent) {
        settings::language.write(prefs, language);
        engine = std::make_unique<Engine>(backend, prefs, app_classes(), install_app_services);
        engine->load_file(content + "/scene.json");
        words = engine->find<cardLanguage>();
    }
    std::string text(const std::string& path) const { return engine->scene().find(path)->text->style().value; }
    // at() throws on an unknown key. The reference, like `words`, is good only while the engine
    // lives.
    const Sound& sound(const std::string& key) const { return *engine->scene().sounds.at(key); }
    std::vector<std::string> fell_back() const {
        std::vector<std::string> lines;
        std::istringstream in(trace.str());
        for (std::string l; std::getline(in, l);)
            if (l.find("language pack") != std::string::npos) lines.push_back(l);
        return lines;
    }

    // The order of these members matters: the backend writes to the trace and the engine uses the
    // backend and the preferences. Members are destroyed in reverse, so the engine goes before
    // what it refers to.
    std::ostringstream trace;
    HeadlessBackend backend{trace};
    MemoryPrefs prefs;
    std::unique_ptr<Engine> engine;
    cardLanguage* words = nullptr;
};

TEST(CardLanguage, InUrduEveryCardShowsAnUrduWordAndSaysTheUrduPacksSound) {
    Loaded ur("ur");
    ASSERT_TRUE(ur.words);
    // The lower bound keeps the loop below from passing on an empty or badly shortened list; the
    // bound on the sound keys does the same.
    ASSERT_GT(ur.words->texts.size(), 250u);
    for (std::size_t i = 0; i < ur.words->texts.size(); ++i) {
        Node& n = ur.words->texts[i];
        EXPECT_TRUE(has_arabic_letter(n.text->style().value)) << n.path() << ": " << n.text->style().value;
    }
    const auto keys = split(ur.words->sounds);
    ASSERT_GT(keys.size(), 230u);
    // Made absolute because a pack's voice carries an absolute path and the two are compared as
    // strings.
    const fs::path pack = fs::absolute(kContent + "/lang/ur/sounds");
    for (const std::string& key : keys) {
        auto voices = ur.sound(key).voices();
        // Exactly one voice: the Urdu sound replaces the English one here, where "en+ur" would
        // give two.
        ASSERT_EQ(voices.size(), 1u) << key;
        EXPECT_EQ(voices[0].file, (pack / (key + ".ogg")).string());
        EXPECT_TRUE(fs::is_regular_file(voices[0].file)) << key;
        // The language prefix keeps an Urdu recording apart from the English one, whose key is the
        // bare "cards/cow" form.
        EXPECT_EQ(voices[0].recording_key, "ur/" + key);
    }
    EXPECT_EQ(ur.text("level6/panels/card7/word"), "بلی");
    EXPECT_EQ(ur.text("menu/levels/level6/word"), "جانور");
    EXPECT_EQ(ur.text("level18/panels/card0/word"), "پیر");
    EXPECT_EQ(ur.text("Level3/panels/card9/word"), "دس");
    // The message is evaluated only when the check fails, so the first element is never read from
    // an empty list.
    EXPECT_TRUE(ur.fell_back().empty()) << ur.fell_back()[0];
    // the Urdu letter board keeps its letters and sounds
    EXPECT_TRUE(ur.sound("urdu/00_alif").voices()[0].file.starts_with("sounds/urdu/"))
        << ur.sound("urdu/00_alif").file();
}

TEST(CardLanguage, BothShowsEnglishOverUrduAndSaysThemOneAfterTheOther) {
    Loaded both("en+ur");
    EXPECT_EQ(both.text("level6/panels/card0/word"), "Cow\nگائے");
    EXPECT_EQ(both.text("menu/levels/level3/word"), "گنتی");  // a level name has room for one
    auto voices = both.sound("cards/cow").voices();
    ASSERT_EQ(voices.size(), 2u);
    // The voices are in speaking order. The English file keeps the scene's relative path, while
    // the Urdu one comes with the pack's full path and is checked by its ending.
    EXPECT_EQ(voices[0].file, "sounds/cards/cow.ogg");
    EXPECT_EQ(voices[0].recording_key, "cards/cow");
    EXPECT_TRUE(voices[1].file.ends_with("lang/ur/sounds/cards/cow.ogg")) << voices[1].file;
    EXPECT_EQ(voices[1].recording_key, "ur/cards/cow");
}

TEST(CardLanguage, TheEnglishPackIsTheScenesOwnWordsAndSounds) {
    Loaded en("en");
    auto english = read_pack(kContent + "/lang/en", nullptr);
    ASSERT_TRUE(english);
    const auto keys = split(en.words->keys);
    // keys[i] is the key of texts[i], so the loop below is only meaningful, and only stays in
    // range, when both lists have the same length.
    ASSERT_EQ(keys.size(), en.words->texts.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Node& n = en.words->texts[i];
        ASSERT_TRUE(english->word(keys[i])) << keys[i];
        EXPECT_EQ(*english->word(keys[i]), n.text->style().value) << n.path();
    }
    for (const std::string& key : split(en.words->sounds)) {
        auto file = english->sound(key);
        ASSERT_TRUE(file) << key;
        // Asks whether both paths lead to the same file, since the pack and the scene may spell
        // the path differently. The scene's path is relative to the content folder.
        EXPECT_TRUE(fs::equivalent(*file, kContent + "/" + en.sound(key).file())) << key;
        EXPECT_EQ(en.sound(key).voices().size(), 1u);
    }
    EXPECT_TRUE(en.trace.str().find("text ") == std::string::npos) << "English changes no text";
}

TEST(CardLanguage, APackOfThreeCardsFromFilesFallsBackToEnglishForTheRest) {
    const fs::path content = fs::temp_directory_path() / "kidcards-third-language";
    // Clears what an interrupted run may have left; creating a link over an existing one would
    // throw.
    fs::remove_all(content);
    fs::create_directories(content / "lang");
    // The links need absolute targets, because a relative target is resolved from the link's own
    // folder and not from the working directory.
    for (const char* part : {"scene.json", "pictures", "sounds", "fonts"})
        fs::create_symlink(fs::absolute(kContent + "/" + part), content / part);
    // English is linked as well, since it is what the missing cards fall back to.
    fs::create_symlink(fs::absolute(kContent + "/lang/en"), content / "lang" / "en");
    fs::copy(KIDCARDS_CONTENT_DIR "/../tests/fixtures/lang/fr", content / "lang" / "fr", fs::copy_options::recursive);
    {
        // The block ends the engine before the folder it reads from is removed.
        Loaded fr("fr", content.string());
        EXPECT_EQ(fr.text("level6/panels/card0/word"), "Vache");
        EXPECT_EQ(fr.text("level6/panels/card6/word"), "Chien");
        EXPECT_EQ(fr.text("level6/panels/card7/word"), "Chat");
        EXPECT_EQ(fr.text("level6/panels/card1/word"), "Buffalo");
        // The pack's cat is a .wav where the scene's sounds are .ogg, so a pack's sound need not
        // have the scene's file type.
        EXPECT_TRUE(fr.sound("cards/cat").voices()[0].file.ends_with("lang/fr/sounds/cards/cat.wav"));
        EXPECT_EQ(fr.sound("cards/goat").voices()[0].file, "sounds/cards/goat.ogg");
        auto lines = fr.fell_back();
        // one line for each key the pack lacks, naming the pack and the key
        std::set<std::string> keys;
        for (const auto& k : split(fr.words->keys)) keys.insert(k);
        for (const auto& k : split(fr.words->sounds)) keys.insert(k);
        EXPECT_EQ(lines.size(), keys.size() - 3);
        EXPECT_TRUE(contains(lines, "log error language pack fr has no word for cards/goat; it stays English"));
        // The semicolon ends the key in the message, so a longer key that starts with "cards/cow"
        // is not mistaken for it.
        for (const auto& l : lines) EXPECT_EQ(l.find("cards/cow;"), std::string::npos) << l;
    }
    fs::remove_all(content);
}

TEST(CardLanguage, TheCornersSwitchGoesEnglishUrduBothAndBackAndTheTraceShowsEachWord) {
    auto r = run_trace_file(app_classes(), kContent + "/scene.json",
                            "wait 1.5\ncall cardLanguage.switch_language\ncall cardLanguage.switch_language\n"
                            "call cardLanguage.switch_language\ntick",
                            install_app_services);
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> seen;
    // A switch changes many texts; only the stored language, the label in the corner and one card
    // are followed. The trace writes a line break inside a text as a backslash and an n, hence the
    // doubled backslashes.
    for (const auto& l : r.lines)
        if (l.starts_with("pref language ") || l == "text level6/panels/card0/word گائے" ||
            l == "text level6/panels/card0/word Cow\\nگائے" || l == "text level6/panels/card0/word Cow" ||
            l.starts_with("text level22/language "))
            seen.push_back(l);
    // Three lines for each switch, in this order: the choice is stored, the corner's label
    // changes, then the card. The third switch comes back to plain "Cow".
    EXPECT_EQ(seen, (std::vector<std::string>{"pref language ur", "text level22/language Card language\\nاردو",
                                              "text level6/panels/card0/word گائے", "pref language en+ur",
                                              "text level22/language Card language\\nEnglish\\nاردو",
                                              "text level6/panels/card0/word Cow\\nگائے", "pref language en",
                                              "text level22/language Card language\\nEnglish",
                                              "text level6/panels/card0/word Cow"}));
}

TEST(CardLanguage, TheWalkOverEveryLevelInUrduStopsNowhere) {
    auto script = read_text_file(kContent + "/scripts/every_level.script");
    // The language line goes ahead of the walk, so it is stored before the script's own first
    // step.
    auto r = run_trace_file(app_classes(), kContent + "/scene.json", "pref language string ur\n" + script,
                            install_app_services);
    ASSERT_EQ(r.status, 0) << r.errors;
    for (const auto& line : r.lines) {
        // rfind from position 0 can match only at the start of the line, so "stopped" further
        // along does not count.
        EXPECT_NE(line.rfind("stopped ", 0), 0u) << line;
        EXPECT_EQ(line.find("language pack"), std::string::npos) << line;
    }
    // Shows that the walk really ran in Urdu; the two checks above would also hold for a walk in
    // English.
    EXPECT_TRUE(contains(r.lines, "text level19/panels/card11/word دسمبر"));
}

}  // namespace
}  // namespace kc::testkit
