// The record mode on the shipped scene, driven the way a parent uses it:
// record mode on in the parents' corner, the animals lesson's third card,
// a take from the scripted microphone, keep, restart, and the built-in
// voice back again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "platform/headless/runner.h"
#include "platform/recordings.h"
#include "platform/voice.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

namespace fs = std::filesystem;

// What one scripted run leaves to check: the runner's status, the filtered trace and the error
// stream.
struct Outcome {
    // 0 also when an import is refused or a click ignored, since those show only in the trace. The
    // malformed key "../goat" gives 2.
    int status;
    std::vector<std::string> lines;
    std::string errors;
};

// Each test works in its own folder, made anew before it and removed after it. Runs within a test
// share nothing but that folder, so whatever a second run still knows must have come from disk.
class Recorder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        // Clearing it first removes what a killed process with the same id may have left.
        root = fs::temp_directory_path() / ("kidcards-recorder-test-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        // The scripted take lasts 2 s: 22050 zero samples (0.5 s), 44100 samples of a 300 Hz tone
        // at amplitude 0.2 (1 s), then 0.5 s of silence again. The silent ends are what the 1.10 s
        // in the log lines depends on.
        Clip voice{44100, std::vector<float>(22050, 0.0f)};
        for (int i = 0; i < 44100; ++i)
            voice.samples.push_back(static_cast<float>(0.2 * std::sin(2 * std::numbers::pi * 300 * i / 44100.0)));
        voice.samples.insert(voice.samples.end(), 22050, 0.0f);
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before a script reads it.
        std::ofstream(root / "voice.wav", std::ios::binary) << encode_wav(voice);
    }
    void TearDown() override { fs::remove_all(root); }

    // Plays a script against the shipped scene from a fresh start and returns what it printed.
    // Calling it twice in a test stands for closing the program and opening it again.
    Outcome run(const std::string& script) {
        const ClassRegistry& classes = app_classes();
        RunnerOptions options;
        options.setup = install_app_services;
        options.scene_file = std::string(KIDCARDS_CONTENT_DIR) + "/scene.json";
        // The store is a subfolder of root, and the tests find the app's other files next to it:
        // the imported language pack in root/lang and the archives with fixed names in root
        // itself.
        options.recordings_dir = (root / "recordings").string();
        std::istringstream in(script);
        std::ostringstream out, err;
        int status = run_script(in, out, err, classes, options);
        std::vector<std::string> lines;
        std::istringstream trace(out.str());
        // Drops the frame, volume and scale lines, so that the tests compare only events. The
        // space in each prefix keeps the filter to those exact first words.
        for (std::string l; std::getline(trace, l);)
            if (!l.starts_with("frame ") && !l.starts_with("volume ") && !l.starts_with("scale ")) lines.push_back(l);
        return {status, lines, err.str()};
    }
    // Script that switches record mode on in the parents' corner, goes home, opens the animals
    // level and presses level6/b twice, from card0 to card2. The wait comes first to get past the
    // splash. It ends in a newline, so callers can append commands directly.
    std::string at_third_animal() {
        return "wait 1.5\ncall MainMenuManager.LevelSelection22\ntick\nclick level22/recordMode\ntick\n"
               "click level22/home\ntick\nclick menu/levels/level6\ntick\nclick level6/b\ntick\nclick level6/b\ntick\n";
    }
    fs::path root;
};

TEST_F(Recorder, ATakeKeptOnTheThirdAnimalCardStaysAfterARestartUntilTheBuiltInVoiceIsChosen) {
    // The microphone's file has to be named before Record is pressed. The path ends without a
    // newline, so the next piece starts with one.
    auto r = run(at_third_animal() + "capture " + (root / "voice.wav").string() +
                 "\nclick level6/panels/card2/record\ntick\nclick recorder/box/record\ntick 2\n"
                 "click recorder/box/keep\ntick\nclick recorder/box/close\nrestart\nwait 1.5\n"
                 "click menu/levels/level6\ntick\n");
    // The assertion ends the test here when the script itself failed, and prints the runner's
    // errors, which explain more than a missing trace line would.
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(contains(r.lines, "text recorder/box/title Your voice for Goat"));
    EXPECT_TRUE(contains(r.lines, "text recorder/box/message Play it, then keep it or discard it."));
    // 1.10 s out of a 2 s take: the silence around the 1 s tone is cut, but for about a tenth of a
    // second.
    EXPECT_TRUE(contains(r.lines, "log info kept the recording of cards/goat (1.10 s)"));
    // Recordings are filed under the sound's key, cards/goat, and not under the scene channel that
    // plays it, audio/animals/2.
    auto kept = root / "recordings/cards/goat.wav";
    ASSERT_TRUE(fs::exists(kept));
    std::ifstream in(kept, std::ios::binary);
    auto clip = decode_wav(std::string((std::istreambuf_iterator<char>(in)), {}));
    // The result is dereferenced below, so a file that does not decode must stop the test here.
    ASSERT_TRUE(clip);
    // What is stored has to sit within 0.2 of the common voice loudness, so a change to the
    // levelling done on keeping shows up here.
    EXPECT_NEAR(integrated_loudness(*clip), kVoiceLoudness, 0.2);

    // After the restart the card opens on it and the built-in voice can come back.
    r = run(at_third_animal() + "click level6/panels/card2/record\ntick\nclick recorder/box/builtIn\ntick\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(contains(r.lines, "show recorder/box/builtIn"));
    EXPECT_TRUE(contains(r.lines, "log info removed the recording of cards/goat; the built-in voice plays again"));
    // Going back to the built-in voice deletes the file, so the choice also holds at the next
    // start.
    EXPECT_FALSE(fs::exists(kept));
}

TEST_F(Recorder, InUrduATakeIsTheUrduVoiceOfItsCardAndTheArchiveCarriesIt) {
    auto tar = (root / "all.tar").string();
    // The language is set before the card is reached, and it puts ur/ in front of the key the take
    // is kept under.
    auto r = run("pref language string ur\n" + at_third_animal() + "capture " + (root / "voice.wav").string() +
                 "\nclick level6/panels/card2/record\ntick\nclick recorder/box/record\ntick 2\n"
                 "click recorder/box/keep\ntick\nclick recorder/box/close\nrecordings export " +
                 tar + "\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(contains(r.lines, "log info kept the recording of ur/cards/goat (1.10 s)"));
    EXPECT_TRUE(fs::exists(root / "recordings/ur/cards/goat.wav"));
    EXPECT_FALSE(fs::exists(root / "recordings/cards/goat.wav")) << "the English voice is left alone";
    // With the store emptied, the file checked at the end can only have come out of the archive,
    // which lies outside the deleted folder.
    fs::remove_all(root / "recordings");
    // No language is set in this run: the ur/ in the entry's name alone decides where the voice
    // goes.
    r = run("recordings import " + tar + "\n");
    EXPECT_TRUE(contains(r.lines, "log info imported 1 recordings from " + tar));
    EXPECT_TRUE(fs::exists(root / "recordings/ur/cards/goat.wav"));
}

// Runs a table of archives through the importer. The refused ones each carry one defect and must
// leave no folder behind. The accepted one has to stay last, because root is not cleared between
// cases and its lang/fr would fail the "nothing written" check of any case after it.
TEST_F(Recorder, APackImportedFromATarIsCheckedWholeAndThenShown) {
    std::string wav = encode_wav(Clip{44100, std::vector<float>(22050, 0.1f)});
    const std::string words = "pack/name Français\ncards/cow Vache\n";
    struct Case {
        // A list of pairs and not a map, because order counts: the importer judges the first entry
        // on its own, as the case starting with en/words.txt shows.
        std::vector<std::pair<std::string, std::string>> entries;
        // Only a part of the message, searched for within the line; the broken WAV's case stops at
        // the colon, before the reason.
        const char* error;  // empty: imported
    };
    const std::vector<Case> cases = {
        {{{"fr/words.txt", words}, {"../fr/sounds/cards/cow.wav", wav}},
         "entry \"../fr/sounds/cards/cow.wav\" is outside the folder fr"},
        {{{"fr/words.txt", words}, {"de/sounds/cards/cow.wav", wav}},
         "entry \"de/sounds/cards/cow.wav\" is outside the folder fr"},
        {{{"fr/words.txt", words}, {"fr/sounds/cards/cow.ogg", "OggS"}}, "is not words.txt or sounds/KEY.wav"},
        {{{"fr/words.txt", words}, {"fr/sounds/cards/../../x.wav", wav}}, "is not words.txt or sounds/KEY.wav"},
        {{{"fr/words.txt", words}, {"fr/sounds/cards/cow.wav", "RIFF...."}}, "entry \"fr/sounds/cards/cow.wav\": "},
        {{{"fr/words.txt", words + "cards/dog\n"}}, "fr/words.txt:3: a line is KEY WORD"},
        {{{"fr/sounds/cards/cow.wav", wav}}, "it has no fr/words.txt"},
        {{{"en/words.txt", words}}, "the first entry is not in a language's folder"},
        {{{"fr/words.txt", words}, {"fr/sounds/cards/cow.wav", wav}}, ""},
    };
    // The script passes no path to import_pack, so the archive must have this name and lie beside
    // the recordings folder.
    const fs::path tar = root / "kidcards-language.tar";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries.back().first);
        // Opening the stream truncates the file, so each case replaces the archive of the one
        // before.
        std::ofstream(tar, std::ios::binary) << make_tar(c.entries);
        auto r = run("pref language string fr\nwait 0.1\ncall cardLanguage.import_pack\ntick\n");
        ASSERT_EQ(r.status, 0) << r.errors;
        if (*c.error) {
            // The prefix and the reason must stand in the same line, so an unrelated error cannot
            // pass for the expected refusal.
            bool refused = std::any_of(r.lines.begin(), r.lines.end(), [&](const std::string& l) {
                return l.starts_with("log error cannot import the language pack " + tar.string() + ": ") &&
                       l.find(c.error) != std::string::npos;
            });
            EXPECT_TRUE(refused) << c.error;
            EXPECT_FALSE(fs::exists(root / "lang" / "fr")) << "nothing written";
            continue;
        }
        EXPECT_TRUE(contains(r.lines, "log info imported the language pack fr from " + tar.string()));
        EXPECT_TRUE(contains(r.lines, "text level6/panels/card0/word Vache"));
        EXPECT_TRUE(fs::exists(root / "lang/fr/sounds/cards/cow.wav"));
        // kept for the next start, and found there
        r = run("pref language string fr\nwait 0.1\n");
        EXPECT_TRUE(contains(r.lines, "text level6/panels/card0/word Vache"));
    }
}

// Covers one step in the middle, Goat to Sheep, and then the end of the level. Opening
// audio/animals/9 directly, the tenth card counted from 0, saves walking there.
TEST_F(Recorder, NextCardWalksThroughTheLevelsCardsToItsLast) {
    auto r = run(at_third_animal() +
                 "click level6/panels/card2/record\ntick\nclick recorder/box/next\ntick\n"
                 "call voiceRecorder.open audio/animals/9\nclick recorder/box/next\ntick\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(contains(r.lines, "text recorder/box/title Your voice for Goat"));
    EXPECT_TRUE(contains(r.lines, "text recorder/box/title Your voice for Sheep"));
    EXPECT_TRUE(contains(r.lines, "text recorder/box/message That was the last card of this level."));
    EXPECT_FALSE(contains(r.lines, "text recorder/box/title Your voice for Lion")) << "the walk stays in its level";
}

TEST_F(Recorder, TheTitleNamesTheCardByTheWordItShows) {
    const std::pair<const char*, const char*> cards[] = {
        {"audio/colorsViewr/0", "Your voice for Red"},
        {"audio/comparisons/0", "Your voice for Big and small"},
        {"audio/level2/0", "Your voice for A for apple"},
        {"audio/spellWithAlphabets/0", "Your voice for Ant"},
    };
    // A run for each channel, because the trace gathers everything a run shows: in a shared run,
    // one card's lines could satisfy or spoil the checks of another.
    for (auto [channel, title] : cards) {
        auto r = run(std::string("call voiceRecorder.open ") + channel + "\n");
        ASSERT_EQ(r.status, 0) << r.errors;
        EXPECT_TRUE(contains(r.lines, std::string("text recorder/box/title ") + title)) << channel;
        EXPECT_FALSE(contains(r.lines, "show recorder/box/letter")) << channel;
    }
    // An Urdu letter's glyph is drawn in its own font beside the title, and goes with the next card.
    auto r = run("call voiceRecorder.open audio/urdu/00\ncall voiceRecorder.open audio/colorsViewr/0\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(contains(r.lines, "text recorder/box/title Your voice for this letter"));
    EXPECT_TRUE(contains(r.lines, "text recorder/box/letter ا"));
    EXPECT_TRUE(contains(r.lines, "show recorder/box/letter"));
    EXPECT_TRUE(contains(r.lines, "hide recorder/box/letter"));
}

// Both halves happen in one run: "capture none" takes the microphone away after the first take was
// discarded. Neither half may leave a file.
TEST_F(Recorder, DiscardKeepsNothingAndNoMicrophoneSaysSo) {
    auto r = run(at_third_animal() + "capture " + (root / "voice.wav").string() +
                 "\nclick level6/panels/card2/record\ntick\nclick recorder/box/record\ntick 2\n"
                 "click recorder/box/discard\ntick\ncapture none\nclick recorder/box/record\ntick\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(contains(r.lines, "text recorder/box/message Discarded. Press Record to try again."));
    EXPECT_TRUE(contains(r.lines, "text recorder/box/message No microphone found. Plug one in and try again."));
    EXPECT_FALSE(fs::exists(root / "recordings/cards/goat.wav"));
}

// A click on a button that is not there to press does not fail the script; it leaves an "ignored
// click" line, which is what is looked for.
TEST_F(Recorder, TheRecordButtonsAppearOnlyInRecordMode) {
    auto r = run("wait 1.5\nclick menu/levels/level6\ntick\nclick level6/panels/card0/record\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(contains(r.lines, "ignored click level6/panels/card0/record"));
}

// Switched on, record mode lasts while the grown-up goes to the cards; it
// ends when the corner closes again, however it closes, or when the
// recorder is left unused.
TEST_F(Recorder, RecordModeEndsWithTheGrownUpsVisit) {
    // The level has to be left for the menu before the corner is opened a second time.
    const std::string corner_again = "click level6/home\ntick\ncall MainMenuManager.LevelSelection22\ntick\n";
    // Ways for record mode to end, each played after it was switched on. The wait of 601 s is one
    // second over the ten minutes.
    const struct {
        const char* how;
        std::string script;
    } endings[] = {
        {"the corner's home button", corner_again + "click level22/home\ntick\n"},
        {"the back key in the corner",
         "platform android\n" + corner_again + "key back down\ntick\nkey back up\ntick\n"},
        {"ten minutes without the recorder", "wait 601\nclick level6/home\ntick\n"},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.how);
        // Whatever the ending, the script then goes back into the animals level and tries the
        // first card's Record button, which must be gone.
        auto r = run(at_third_animal() + ending.script +
                     "click menu/levels/level6\ntick\nclick level6/panels/card0/record\n");
        ASSERT_EQ(r.status, 0) << r.errors;
        EXPECT_TRUE(contains(r.lines, "text level22/recordMode Record voices: off"));
        EXPECT_TRUE(contains(r.lines, "ignored click level6/panels/card0/record"));
        // The back key closes the corner; it must not close the program.
        EXPECT_FALSE(contains(r.lines, "quit"));
    }
    // Used within the ten minutes, it stays on for ten more.
    auto r = run(at_third_animal() +
                 "wait 400\nclick level6/panels/card2/record\ntick\nclick recorder/box/close\n"
                 "wait 400\nclick level6/panels/card2/record\ntick\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_FALSE(contains(r.lines, "text level22/recordMode Record voices: off"));
    EXPECT_FALSE(contains(r.lines, "ignored click level6/panels/card2/record"));
}

TEST_F(Recorder, ABrokenRecordingPlaysTheShippedSoundWithOneErrorLine) {
    fs::create_directories(root / "recordings/cards");
    // Written straight into the store before the program starts, so it skips the checks made when
    // a take is kept.
    std::ofstream(root / "recordings/cards/goat.wav") << "not a sound";
    // Reaches the goat card twice: two steps forward, one back with b1, and one forward again.
    auto r =
        run("wait 1.5\nclick menu/levels/level6\ntick\nclick level6/b\ntick\nclick level6/b\ntick\n"
            "click level6/b1\ntick\nclick level6/b\ntick\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    int errors = 0, plays = 0;
    for (auto& l : r.lines) {
        // The comparison counts as 0 or 1, so each line adds at most one to either total.
        errors += l.find("goat.wav is broken") != std::string::npos;
        plays += l == "play audio/animals/2";
    }
    EXPECT_EQ(plays, 2);
    // The second visit plays the shipped sound without reporting the broken file again.
    EXPECT_EQ(errors, 1);
}

// The record verb stores a file without the recorder's buttons, and trims it the same way: the
// same 2 s file gives 1.10 s.
TEST_F(Recorder, TheRecordVerbKeepsAFileAndTheArchiveRoundTrips) {
    auto tar = (root / "all.tar").string();
    auto r = run("record cards/goat " + (root / "voice.wav").string() + "\nrecordings export " + tar +
                 "\nrecordings import " + tar + "\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(contains(r.lines, "log info kept the recording of cards/goat (1.10 s)"));
    EXPECT_TRUE(contains(r.lines, "log info exported 1 recordings to " + tar));
    EXPECT_TRUE(contains(r.lines, "log info imported 1 recordings from " + tar));
    // The voice of a sound the shipped scene has not is refused on import.
    r = run("record cards/unicorn " + (root / "voice.wav").string() + "\nrecordings export " + tar +
            "\nrecordings import " + tar + "\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(
        contains(r.lines, "log error refused to import " + tar +
                              ": entry \"cards/unicorn.wav\" is the voice of no card, line or letter of this app"));
    // A key that climbs out of the store is an error in the script itself, so it shows in the
    // status and the error stream and not in the trace.
    r = run("record ../goat " + (root / "voice.wav").string() + "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("\"../goat\" is not a sound key"), std::string::npos) << r.errors;
}

// The corner's Import and Export pills say in its status line how it went;
// a refused archive changes nothing, and while an import runs the pills wait.
TEST_F(Recorder, TheCornerSaysHowAnImportOrExportWent) {
    const std::string corner = "call MainMenuManager.LevelSelection22\ntick\n";
    // The pills take no path: both use this name, in the folder that holds the recordings folder.
    const fs::path tar = root / "kidcards-recordings.tar";
    const std::string wav = encode_wav(Clip{44100, std::vector<float>(22050, 0.1f)});
    // The good entry comes first, so an importer that wrote as it read would leave goat.wav behind
    // and fail the check below.
    std::ofstream(tar, std::ios::binary) << make_tar({{"cards/goat.wav", wav}, {"cards/unicorn.wav", wav}});
    auto r = run(corner + "click level22/importVoices\ntick\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(contains(r.lines, "text level22/voicesStatus Importing voices..."));
    EXPECT_TRUE(contains(r.lines,
                         "text level22/voicesStatus Nothing was imported: a voice in it matches nothing "
                         "in this app."));
    EXPECT_FALSE(fs::exists(root / "recordings/cards/goat.wav"));

    std::ofstream(tar, std::ios::binary) << make_tar({{"cards/goat.wav", wav}, {"ur/cards/cow.wav", wav}});
    // Three presses come before the first tick, while the import is still running: the export and
    // the second import must do nothing. The export after the tick then finds both voices in the
    // store.
    r = run(corner +
            "click level22/importVoices\nclick level22/exportVoices\nclick level22/importVoices\ntick\n"
            "click level22/exportVoices\ntick\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(contains(r.lines, "text level22/voicesStatus Imported 2 voices."));
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "text level22/voicesStatus Importing voices..."), 1)
        << "one import at a time";
    EXPECT_TRUE(contains(r.lines, "text level22/voicesStatus Exported 2 voices to kidcards-recordings.tar."));
    EXPECT_EQ(std::count_if(r.lines.begin(), r.lines.end(), [](auto& l) { return l.starts_with("log info exported"); }),
              1)
        << "no export while the import runs";
    EXPECT_TRUE(fs::exists(root / "recordings/ur/cards/cow.wav"));

    fs::remove(tar);
    r = run(corner + "click level22/importVoices\ntick\nclick level22/home\ntick\n");
    EXPECT_TRUE(contains(r.lines,
                         "text level22/voicesStatus Nothing was imported: there is no "
                         "kidcards-recordings.tar."));
    // The empty text is the status line being cleared as the corner closes.
    EXPECT_TRUE(contains(r.lines, "text level22/voicesStatus ")) << "the next visit starts without it";
}

// Leaving the program in the middle of a long import stops it: no crash, the
// store as it was, no staged folder left beside it.
TEST_F(Recorder, ClosingMidImportLeavesTheStoreAsItWas) {
    std::ifstream in(fs::path(KIDCARDS_CONTENT_DIR) / "scene.json");
    // The copy is needed: a reference would point into the parsed document, a temporary that is
    // gone after this statement.
    const auto sounds = nlohmann::json::parse(in).at("sounds");
    const std::string wav = encode_wav(Clip{44100, std::vector<float>(22050, 0.1f)});
    std::vector<std::pair<std::string, std::string>> entries;
    // Real sound keys repeated under several language codes, up to 900 entries in all, make an
    // archive whose keys the scene knows and which is too long to be finished when the script
    // ends.
    for (const char* code : {"aa", "ab", "ac"})
        for (auto it = sounds.begin(); it != sounds.end() && entries.size() < 900; ++it)
            entries.emplace_back(std::string(code) + "/" + it.key() + ".wav", wav);
    std::ofstream(root / "kidcards-recordings.tar", std::ios::binary) << make_tar(entries);
    fs::create_directories(root / "recordings/cards");
    // An earlier recording that has to outlive the interrupted import.
    std::ofstream(root / "recordings/cards/goat.wav", std::ios::binary) << wav;
    // The script ends, or restarts the program, right after the click with no tick between. Both
    // passes use the same folder, so the first must leave the archive and the store fit for the
    // second.
    for (const char* ending : {"", "restart\n"}) {
        auto r = run(std::string("call MainMenuManager.LevelSelection22\ntick\nclick level22/importVoices\n") + ending);
        ASSERT_EQ(r.status, 0) << r.errors;
        std::vector<std::string> left;
        for (auto& e : fs::directory_iterator(root)) left.push_back(e.path().filename().string());
        // A directory iterator returns names in no fixed order, and the comparison below needs
        // one.
        std::sort(left.begin(), left.end());
        // Comparing the whole listing catches a leftover staging folder whatever its name.
        EXPECT_EQ(left, (std::vector<std::string>{"kidcards-recordings.tar", "recordings", "voice.wav"})) << ending;
        EXPECT_FALSE(fs::exists(root / "recordings/aa")) << ending;
        EXPECT_TRUE(fs::exists(root / "recordings/cards/goat.wav")) << ending;
    }
}

}  // namespace
}  // namespace kc::testkit
