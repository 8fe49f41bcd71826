// Reading a language pack's words.txt: a good pack, and each bad line named
// by file and line; the language setting's codes; what a pack lacks.
#include "platform/language_pack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/recordings.h"
#include "platform/voice.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

// Gives each test its own pack folder, temp/kidcards-pack-TESTNAME/xx, so tests with different
// names don't touch each other's files. The last part, xx, is the code that read_pack reports for
// the pack.
class LanguagePackTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kidcards-pack-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) / "xx";
        // Clears what an aborted run may have left, from the parent down, so that a stale sound or
        // words.txt can't change a result.
        fs::remove_all(dir_.parent_path());
        fs::create_directories(dir_ / "sounds" / "cards");
    }
    void TearDown() override { fs::remove_all(dir_.parent_path()); }
    // Binary mode keeps "\r\n" and broken UTF-8 bytes as given. Opening truncates the file, so a
    // second write replaces the first. The stream makes no folders; they must already exist.
    void write(const fs::path& file, const std::string& text) { std::ofstream(dir_ / file, std::ios::binary) << text; }

    fs::path dir_;
};

TEST_F(LanguagePackTest, AGoodPackReadsItsWordsSettingsAndSounds) {
    // The first space ends the key: "Eis am Stiel" keeps its inner spaces and loses those around
    // it. The CRLF, the comment and the blank line must not disturb the reading.
    write("words.txt",
          "# a comment\r\npack/name Deutsch\npack/font sans\n\ncards/cow Kuh\ncards/ice_cream  Eis am Stiel  \n");
    // Four bytes are enough, because the test asks only for the sound's path and never plays it.
    write("sounds/cards/cow.wav", "RIFF");
    std::string why;
    auto pack = read_pack(dir_, &why);
    ASSERT_TRUE(pack) << why;
    EXPECT_EQ(pack->code, "xx");
    EXPECT_EQ(pack->name, "Deutsch");
    EXPECT_EQ(*pack->word("cards/cow"), "Kuh");
    EXPECT_EQ(*pack->word("cards/ice_cream"), "Eis am Stiel");
    // word() gives a pointer that is null for a key the pack lacks, so callers must check it
    // before reading through it.
    EXPECT_EQ(pack->word("cards/dog"), nullptr);
    EXPECT_EQ(pack->sound("cards/cow"), dir_ / "sounds" / "cards" / "cow.wav");
    EXPECT_FALSE(pack->sound("cards/ice_cream"));
}

TEST_F(LanguagePackTest, ABadLineIsNamedByFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"cards/cow Kuh\ncards/dog\n", ":2: a line is KEY WORD, and this one has no word"},
        {"cards/cow Kuh\ncards/cow Rind\n", ":2: cards/cow is given twice"},
        {"../cow Kuh\n", ":1: \"../cow\" is not a key"},
        {"pack/colour blue\n", ":1: unknown pack setting pack/colour"},
        {"pack/font comic\n", ":1: pack/font is sans or urdu, not \"comic\""},
        {"cards/cow K\tuh\n", ":1: the word of cards/cow holds a control character"},
        {"#\ncards/cow \xff\xfe\n", ":2: the word of cards/cow is not UTF-8"},
        {"cards/cow \xc0\xafK\n", ":1: the word of cards/cow is not UTF-8"},          // an overlong "/"
        {"cards/cow K\xed\xa0\x80\n", ":1: the word of cards/cow is not UTF-8"},      // a surrogate
        {"cards/cow K\xf4\x90\x80\x80\n", ":1: the word of cards/cow is not UTF-8"},  // past U+10FFFF
        {"cards/cow Kuh\xd8\n", ":1: the word of cards/cow is not UTF-8"},            // cut short
        {"cards/cow    \n", ":1: no word for cards/cow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write("words.txt", c.text);
        std::string why;
        EXPECT_FALSE(read_pack(dir_, &why));
        EXPECT_NE(why.find((dir_ / "words.txt").string() + c.error), std::string::npos) << why;
    }
    std::string why;
    // A folder without words.txt is refused as well, and the reason names the file that was looked
    // for.
    EXPECT_FALSE(read_pack(dir_ / "missing", &why));
    EXPECT_NE(why.find("missing/words.txt"), std::string::npos) << why;
}

TEST_F(LanguagePackTest, APackLacksWhatTheEnglishOneHas) {
    write("words.txt", "cards/cow Kuh\n");
    // The reason is optional: a caller that doesn't want it passes null.
    auto pack = read_pack(dir_, nullptr);
    ASSERT_TRUE(pack);
    LanguagePack english;
    english.code = "en";
    english.dir = dir_;  // its sounds: the folder holds cow.ogg and dog.ogg
    english.words = {{"cards/cow", "Cow"}, {"cards/dog", "Dog"}, {"title/level6", "Animals"}};
    write("sounds/cards/dog.ogg", "OggS");
    write("sounds/cards/cow.ogg", "OggS");
    // Both packs share dir_, so without this the pack would find the English .ogg files and no
    // sound would be missing.
    pack->sounds = "nowhere";
    // The order matters: key by key, the word before the sound. The cow has its word and lacks
    // only the sound, the dog lacks both, and title/level6 gets no sound line because the English
    // pack has no sound for it either.
    EXPECT_EQ(missing_from(*pack, english),
              (std::vector<std::string>{"xx: no sound for cards/cow", "xx: no word for cards/dog",
                                        "xx: no sound for cards/dog", "xx: no word for title/level6"}));
}

// The first import makes the pack's folder; the next takes the whole old
// pack's place, a sound it no longer has included, and leaves nothing aside.
TEST_F(LanguagePackTest, AnImportedPackTakesTheOldOnesPlaceWhole) {
    // The archive lies beside lang and not in it, because the last check expects lang to hold
    // nothing but xx. TearDown doesn't reach it there, so the test removes it itself.
    const fs::path lang = dir_.parent_path(), archive = lang.parent_path() / (lang.filename().string() + ".tar");
    // Only xx goes; lang stays, and the first import has to create the pack's folder.
    fs::remove_all(dir_);
    const std::string wav = encode_wav(Clip{44100, std::vector<float>(4410, 0.1f)});
    // The temporary stream closes at the end of the statement, so the archive is complete on disk
    // before import_pack opens it.
    std::ofstream(archive, std::ios::binary)
        << make_tar({{"xx/words.txt", "cards/cow Kuh\n"}, {"xx/sounds/cards/cow.wav", wav}});
    std::string why;
    ASSERT_EQ(import_pack(archive, lang, &why), "xx") << why;
    EXPECT_TRUE(fs::exists(dir_ / "sounds/cards/cow.wav"));
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << make_tar({{"xx/words.txt", "cards/cow Rind\n"}});
    ASSERT_EQ(import_pack(archive, lang, &why), "xx") << why;
    fs::remove(archive);
    auto pack = read_pack(dir_, &why);
    ASSERT_TRUE(pack) << why;
    EXPECT_EQ(*pack->word("cards/cow"), "Rind");
    EXPECT_FALSE(fs::exists(dir_ / "sounds/cards/cow.wav")) << "the old pack's sound went with it";
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(lang)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"xx"});
}

TEST(LanguageCodes, TheSettingNamesOneOrTwoPackFolders) {
    EXPECT_EQ(language_codes("ur"), (std::vector<std::string>{"ur"}));
    EXPECT_EQ(language_codes("en+ur"), (std::vector<std::string>{"en", "ur"}));
    // An empty list is the refusal. A code names a folder, so separators, dots, capitals and
    // spaces are turned down, and one bad part, as in "en+", spoils the whole setting.
    for (const char* bad : {"", "+", "en+", "../ur", "UR", "en ur", "a/b"})
        EXPECT_TRUE(language_codes(bad).empty()) << bad;
}

// One Arabic letter anywhere is enough, even after Latin text and a line break. Being outside
// ASCII is not: the ç in "Français" doesn't count.
TEST(ArabicLetters, UrduWordsAreTheArabicScriptAndEnglishOnesNot) {
    EXPECT_TRUE(has_arabic_letter("بلی"));
    EXPECT_TRUE(has_arabic_letter("Cat\nبلی"));
    EXPECT_FALSE(has_arabic_letter("Cat"));
    EXPECT_FALSE(has_arabic_letter("Français"));
}

}  // namespace
}  // namespace kc
