// The recorder in the window, with SDL's "disk" audio driver standing in for
// the sound card: the microphone reads a file, the speakers write one. A
// voice recorded on the animals lesson's third card plays on that card after
// a restart, and the built-in voice is back once it is removed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <thread>

#include "app/app.h"
#include "app/shell/parental_gate.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/sdl_audio.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

constexpr double kToneHz = 1234;

class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("kidcards-disk-audio-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        // Half a second of quiet, a second of tone, quiet again: mono float at 44.1 kHz.
        std::ofstream mic(root / "mic.raw", std::ios::binary);
        for (int i = 0; i < 44100 * 2; ++i) {
            float v =
                i >= 22050 && i < 66150 ? float(0.25 * std::sin(2 * std::numbers::pi * kToneHz * i / 44100)) : 0.0f;
            mic.write(reinterpret_cast<const char*>(&v), sizeof v);
        }
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILEIN", (root / "mic.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "5", 1);
        // The music is silenced, so that the speakers carry only the voices.
        fs::create_directories(root / "data/Kidcards/kidcards");
        std::ofstream(root / "data/Kidcards/kidcards/prefs.json") << R"({"musicVol": {"float_bits": "00000000"}})";
    }
    void TearDown() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("XDG_DATA_HOME");
        fs::remove_all(root);
    }

    // One run of the program, its speakers written to `speaker`.
    std::unique_ptr<SdlApp> open(const std::string& speaker) {
        setenv("SDL_DISKAUDIOFILE", (root / speaker).c_str(), 1);
        SdlOptions options;
        auto app = std::make_unique<SdlApp>(options, KIDCARDS_CONTENT_DIR, app_classes(), install_app_services);
        frames(*app, 100);  // past the splash
        return app;
    }
    static void frames(SdlApp& app, int n) {
        for (int i = 0; i < n; ++i) {
            app.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    static void click(SdlApp& app, const std::string& path) {
        Node* node = app.engine().scene().find(path);
        ASSERT_NE(node, nullptr) << path;
        ASSERT_TRUE(app.engine().click(*node)) << path;
        frames(app, 2);
    }
    static std::string text(SdlApp& app, const std::string& path) {
        return app.engine().scene().find(path)->text->style().value;
    }
    // Reads the gate's question and taps its digits, as a grown-up does.
    static void pass_gate(SdlApp& app, bool pass_again = false) {
        std::string question = text(app, "gate/box/question");
        int number = 0;
        for (int n = 100; n < 1000; ++n)
            if ("Tap the number " + parentalGate::number_in_words(n) == question) number = n;
        ASSERT_NE(number, 0) << question;
        std::map<char, std::string> key_of;
        for (int k = 0; k < 10; ++k) {
            std::string path = "gate/box/pad/key" + std::to_string(k);
            key_of[text(app, path).at(0)] = path;
        }
        for (char d : std::to_string(number)) click(app, key_of.at(d));
        // An answer typed faster than a question is read is asked once more.
        if (!pass_again && text(app, "gate/box/notice") == "One more, to be sure") pass_gate(app, true);
    }
    static void to_third_animal(SdlApp& app) {
        click(app, "menu/levels/level6");
        click(app, "level6/b");
        click(app, "level6/b");
        frames(app, 150);  // the card's narration plays
    }
    // How strongly the speakers carried the tone: the Goertzel power at
    // kToneHz over the file's 16-bit frames (the device's first channel),
    // relative to its total power.
    double tone_share(const std::string& speaker) {
        std::vector<std::int16_t> pcm;
        std::ifstream in(root / speaker, std::ios::binary);
        std::int16_t v;
        while (in.read(reinterpret_cast<char*>(&v), 2)) pcm.push_back(v);
        const std::size_t frame = SdlAudio::kDeviceChannels;
        double w = 2 * std::numbers::pi * kToneHz / SdlAudio::kDeviceRate, coeff = 2 * std::cos(w), best = 0;
        std::size_t block = SdlAudio::kDeviceRate / 10;
        for (std::size_t at = 0; at + frame * block <= pcm.size(); at += frame * block) {
            double s1 = 0, s2 = 0, energy = 0;
            for (std::size_t i = 0; i < block; ++i) {
                double x = pcm[at + frame * i];
                double s0 = x + coeff * s1 - s2;
                s2 = s1, s1 = s0;
                energy += x * x;
            }
            double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
            best = std::max(best, power / (energy * block / 2 + 1e-9));
        }
        return best;
    }

    fs::path root;
};

TEST_F(DiskAudio, ARecordingOnTheThirdAnimalCardPlaysThereAfterARestartUntilItIsRemoved) {
    {
        auto app = open("first.raw");
        click(*app, "menu/levels/level22");
        pass_gate(*app);
        ASSERT_TRUE(app->engine().scene().find("level22")->shown());
        click(*app, "level22/recordMode");
        click(*app, "level22/home");
        to_third_animal(*app);
        click(*app, "level6/panels/card2/record");
        click(*app, "recorder/box/record");
        for (int i = 0; i < 2000 && text(*app, "recorder/box/message") == "Listening..."; ++i) frames(*app, 1);
        ASSERT_EQ(text(*app, "recorder/box/message"), "Play it, then keep it or discard it.");
        click(*app, "recorder/box/keep");
        ASSERT_EQ(text(*app, "recorder/box/message"), "Kept. The card now speaks in your voice.");
        click(*app, "recorder/box/close");
    }
    EXPECT_TRUE(fs::exists(root / "data/Kidcards/kidcards/recordings/cards/goat.wav"));
    {
        auto app = open("recorded.raw");  // the restart
        to_third_animal(*app);
    }
    {
        auto app = open("removing.raw");
        click(*app, "menu/levels/level22");
        pass_gate(*app);
        click(*app, "level22/recordMode");
        click(*app, "level22/home");
        to_third_animal(*app);
        click(*app, "level6/panels/card2/record");
        click(*app, "recorder/box/builtIn");
        EXPECT_EQ(text(*app, "recorder/box/message"), "The built-in voice is back.");
    }
    EXPECT_FALSE(fs::exists(root / "data/Kidcards/kidcards/recordings/cards/goat.wav"));
    {
        auto app = open("built_in.raw");
        to_third_animal(*app);
    }
    double recorded = tone_share("recorded.raw"), built_in = tone_share("built_in.raw");
    std::cout << "tone share on the third card: recorded " << recorded << ", built-in " << built_in << "\n";
    EXPECT_GT(recorded, 0.3) << "the card played the recording";
    EXPECT_LT(built_in, 0.05) << "the card played the shipped voice";
}

}  // namespace
}  // namespace kc
