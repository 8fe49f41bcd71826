// A tap on a card in the window goes through the window's own input path (a
// scripted mouse press and release at the card's centre, under the frame
// drawn over it) and reaches the card's button: the card says its word, and
// in record mode its Record badge opens the recorder on it. SDL's disk audio
// driver stands in for the sound card and writes the speakers to a file,
// which then holds the card's shipped clip.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/app.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/sdl_audio.h"
#include "tests/support/trace_run.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

using Samples = std::vector<std::int16_t>;

// Where each sound in `pcm` starts: the first of 10 ms blocks louder than
// quiet after a quiet one.
std::vector<std::size_t> onsets(const Samples& pcm) {
    constexpr std::size_t kBlock = SdlAudio::kDeviceRate / 100;
    std::vector<std::size_t> out;
    bool loud = false;
    for (std::size_t at = 0; at + kBlock <= pcm.size(); at += kBlock) {
        double sum = 0;
        for (std::size_t i = at; i < at + kBlock; ++i) sum += std::abs(pcm[i]);
        bool now = sum / kBlock > 50;
        if (now && !loud) out.push_back(at);
        loud = now;
    }
    return out;
}

// How closely `speaker` holds `clip` somewhere: the best normalised
// correlation of the two (1 is the clip itself at any volume), tried within
// 20 ms of where each sound in the speaker's output starts.
double best_match(const Samples& speaker, const Samples& clip) {
    constexpr std::size_t kStride = 4;  // every 4th sample: the voices are band-limited well below
    const auto clip_starts = onsets(clip);
    if (clip_starts.empty()) return 0;
    const long lead = long(clip_starts.front()), slack = SdlAudio::kDeviceRate / 50;
    double clip_energy = 0;
    for (std::size_t i = 0; i < clip.size(); i += kStride) clip_energy += double(clip[i]) * clip[i];
    double best = 0;
    for (std::size_t start : onsets(speaker))
        for (long off = long(start) - lead - slack; off <= long(start) - lead + slack; ++off) {
            if (off < 0 || std::size_t(off) + clip.size() > speaker.size()) continue;
            double dot = 0, energy = 0;
            for (std::size_t i = 0; i < clip.size(); i += kStride) {
                double s = speaker[std::size_t(off) + i];
                dot += s * clip[i];
                energy += s * s;
            }
            if (energy > 0) best = std::max(best, dot / std::sqrt(energy * clip_energy));
        }
    return best;
}

class CardTap : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("kidcards-card-tap-" + std::to_string(::getpid()));
        fs::remove_all(root);
        // The music is silenced, so that the speakers carry only the voices.
        fs::create_directories(root / "data/Kidcards/kidcards");
        std::ofstream(root / "data/Kidcards/kidcards/prefs.json") << R"({"musicVol": {"float_bits": "00000000"}})";
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIODELAY", "5", 1);
    }
    void TearDown() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("XDG_DATA_HOME");
        fs::remove_all(root);
    }
    // The channel's clip as the mixer decodes it for the device (open while the app is).
    static Samples decoded_clip(SdlApp& app, const std::string& channel) {
        const Scene& scene = app.engine().scene();
        return decoded_file(scene.base_dir + "/" + scene.find(channel)->audio->clip->file());
    }
    static Samples decoded_file(const std::string& file) {
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) return {};
        const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        Samples out(pcm, pcm + chunk->alen / 2);
        Mix_FreeChunk(chunk);
        return out;
    }
    Samples speaker(const std::string& name) {
        Samples pcm;
        std::ifstream in(root / name, std::ios::binary);
        for (std::int16_t v; in.read(reinterpret_cast<char*>(&v), 2);) pcm.push_back(v);
        return pcm;
    }

    fs::path root;
};

TEST_F(CardTap, ATapOnTheFirstAnimalCardSaysItsWord) {
    struct Case {
        const char* name;
        int width, height;
        bool tap;
    };
    const Case cases[] = {
        {"tapped", 1280, 720, true}, {"tapped_small", 640, 360, true}, {"untapped", 1280, 720, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".raw";
        setenv("SDL_DISKAUDIOFILE", (root / file).c_str(), 1);
        SdlOptions options;
        options.width = c.width, options.height = c.height;
        options.frames = 200;
        options.clicks.push_back(ScriptedClick{"menu/levels/level6", 90});                   // past the splash
        if (c.tap) options.clicks.push_back(ScriptedClick{"level6/panels/card0/say", 150});  // the intro has ended
        Samples clip;
        {
            SdlApp app(options, KIDCARDS_CONTENT_DIR, app_classes(), install_app_services);
            ASSERT_EQ(app.run(), 0);  // at the display's rate: the splash lasts 1.3 s
            ASSERT_TRUE(app.engine().scene().find("level6")->shown()) << "the menu's tile took its press";
            clip = decoded_clip(app, "audio/animals/0");
        }
        ASSERT_GT(clip.size(), std::size_t(SdlAudio::kDeviceRate / 4)) << "a clip of a word";
        double match = best_match(speaker(file), clip);
        std::cout << c.name << ": the card's clip in the speakers' output, correlation " << match << "\n";
        // The level's intro says the word too, in a take of its own: the card's clip it is not.
        if (c.tap) EXPECT_GT(match, 0.99);
        else EXPECT_LT(match, 0.9);
    }
}

// The looping music is decoded once into the cache folder and played from
// there: the same music, not held in memory; without a cache folder it is
// held as before.
TEST_F(CardTap, TheMusicPlaysFromItsDecodedCopyMadeOnceAndFromMemoryWithoutOne) {
    std::ofstream(root / "data/Kidcards/kidcards/prefs.json") << "{}";
    const fs::path cache = root / "cache", copies = cache / "kidcards";
    std::ofstream(root / "not-a-folder") << "x";
    fs::file_time_type made{};
    for (const char* run : {"first", "again", "no cache folder"}) {
        SCOPED_TRACE(run);
        const bool cached = std::string(run) != "no cache folder";
        setenv("XDG_CACHE_HOME", (cached ? cache : root / "not-a-folder").c_str(), 1);
        const std::string file = std::string("music ") + run + ".raw";
        setenv("SDL_DISKAUDIOFILE", (root / file).c_str(), 1);
        SdlOptions options;
        options.frames = 160;  // the music starts as the splash goes, at 1.3 s
        Samples music;
        {
            SdlApp app(options, KIDCARDS_CONTENT_DIR, app_classes(), install_app_services);
            ASSERT_EQ(app.run(), 0);
            music = decoded_file(app.engine().scene().base_dir + "/sounds/music/loop.ogg");
        }
        ASSERT_GT(music.size(), std::size_t(SdlAudio::kDeviceRate));
        music.resize(SdlAudio::kDeviceRate);  // its first second
        EXPECT_GT(best_match(speaker(file), music), 0.99);
        if (!cached) continue;
        std::vector<fs::path> files(fs::directory_iterator(copies), {});
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].extension(), ".wav");
        if (made == fs::file_time_type{}) made = fs::last_write_time(files[0]);
        EXPECT_EQ(fs::last_write_time(files[0]), made) << "made once";
    }
    unsetenv("XDG_CACHE_HOME");
}

TEST_F(CardTap, InBothLanguagesATapSaysTheEnglishWordThenTheUrduOne) {
    std::ofstream(root / "data/Kidcards/kidcards/prefs.json")
        << R"({"musicVol": {"float_bits": "00000000"}, "language": {"string": "en+ur"}})";
    setenv("SDL_DISKAUDIOFILE", (root / "both.raw").c_str(), 1);
    SdlOptions options;
    options.frames = 330;
    options.clicks.push_back(ScriptedClick{"menu/levels/level6", 90});
    options.clicks.push_back(ScriptedClick{"level6/panels/card0/say", 180});
    Samples english, urdu;
    {
        SdlApp app(options, KIDCARDS_CONTENT_DIR, app_classes(), install_app_services);
        ASSERT_EQ(app.run(), 0);
        auto voices = app.engine().scene().sounds.at("cards/cow")->voices();
        ASSERT_EQ(voices.size(), 2u);
        english = decoded_clip(app, "audio/animals/0");
        urdu = decoded_file(voices[1].file);
    }
    ASSERT_GT(urdu.size(), std::size_t(SdlAudio::kDeviceRate / 4));
    const Samples out = speaker("both.raw");
    EXPECT_GT(best_match(out, english), 0.99);
    EXPECT_GT(best_match(out, urdu), 0.99);
}

TEST_F(CardTap, TheCornersLanguageButtonTakesAPressAndTheCardsFollowAtOnce) {
    setenv("SDL_DISKAUDIOFILE", (root / "switch.raw").c_str(), 1);
    SdlOptions options;
    options.frames = 160;
    options.clicks.push_back(ScriptedClick{"level22/language", 150});
    {
        SdlApp app(options, KIDCARDS_CONTENT_DIR, app_classes(), install_app_services);
        Engine& engine = app.engine();
        app.run(100);  // past the splash; the corner opened as the gate would
        testkit::call_menu(engine, "LevelSelection22");
        ASSERT_EQ(app.run(), 0);
        EXPECT_EQ(engine.scene().find("level22/language")->text->style().value, "Card language\nاردو");
        EXPECT_EQ(engine.scene().find("level6/panels/card7/word")->text->style().value, "بلی");
    }
    std::ifstream in(root / "data/Kidcards/kidcards/prefs.json");
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(kept.find(R"("string": "ur")"), std::string::npos) << kept;
}

TEST_F(CardTap, InRecordModeAPressOnACardsBadgeOpensTheRecorderOnThatCard) {
    setenv("SDL_DISKAUDIOFILE", (root / "record.raw").c_str(), 1);
    SdlOptions options;
    options.frames = 160;
    options.clicks.push_back(ScriptedClick{"level6/panels/card1/record", 150});
    if (const char* dir = std::getenv("KIDCARDS_SHOTS_DIR"))
        options.screenshot = std::string(dir) + "/record_badge.png";
    SdlApp app(options, KIDCARDS_CONTENT_DIR, app_classes(), install_app_services);
    Engine& engine = app.engine();
    app.run(100);  // past the splash
    // Record mode, switched on in the parents' corner (behind the gate, which the corner's opening skips).
    testkit::call_menu(engine, "LevelSelection22");
    ASSERT_TRUE(engine.click(*engine.scene().find("level22/recordMode")));
    ASSERT_TRUE(engine.click(*engine.scene().find("level22/home")));
    ASSERT_TRUE(engine.click(*engine.scene().find("menu/levels/level6")));
    ASSERT_TRUE(engine.click(*engine.scene().find("level6/b")));  // the second card, whose badge is pressed
    ASSERT_EQ(app.run(), 0);
    ASSERT_TRUE(engine.scene().find("recorder")->active()) << "the badge took the press";
    EXPECT_EQ(engine.scene().find("recorder/box/title")->text->style().value, "Your voice for Buffalo");
}

}  // namespace
}  // namespace kc
