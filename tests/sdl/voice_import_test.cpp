// An import of voices in the window: the archive is checked and written on
// a thread of its own, so the window goes on drawing the import's progress
// and answering presses (here the corner's mute switch) until the result.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "app/app.h"
#include "platform/recordings.h"
#include "platform/sdl/sdl_app.h"
#include "platform/voice.h"
#include "tests/support/trace_run.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

class VoiceImport : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(data);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        fs::remove_all(root);
    }
    // `count` voices, each of one of the shipped scene's sounds under a language's code.
    void write_archive(std::size_t count) {
        std::ifstream in(fs::path(KIDCARDS_CONTENT_DIR) / "scene.json");
        const auto sounds = nlohmann::json::parse(in).at("sounds");
        Clip voice{44100, std::vector<float>(22050, 0.1f)};
        const std::string wav = encode_wav(voice);
        std::vector<std::pair<std::string, std::string>> entries;
        for (const char* code : {"aa", "ab", "ac"})
            for (auto it = sounds.begin(); it != sounds.end() && entries.size() < count; ++it)
                entries.emplace_back(std::string(code) + "/" + it.key() + ".wav", wav);
        std::ofstream(data / "kidcards-recordings.tar", std::ios::binary) << make_tar(entries);
    }
    static std::string text_of(Engine& engine, const char* path) {
        return engine.scene().find(path)->text->style().value;
    }
    const fs::path root = fs::temp_directory_path() / ("kidcards-voice-import-" + std::to_string(::getpid()));
    const fs::path data = root / "data/Kidcards/kidcards";  // the program's folder of preferences and recordings
};

TEST_F(VoiceImport, TheWindowDrawsTheProgressAndAnswersPressesUntilTheResult) {
    write_archive(900);
    SdlOptions options;
    options.mute = true;
    constexpr long long kImport = 110;
    options.clicks = {ScriptedClick{"level22/importVoices", kImport}, ScriptedClick{"level22/mute", kImport + 2}};
    SdlApp app(options, KIDCARDS_CONTENT_DIR, app_classes(), install_app_services);
    Engine& engine = app.engine();
    app.run(100);  // past the splash; the corner opened as the gate would
    testkit::call_menu(engine, "LevelSelection22");

    std::set<std::string> progress;  // the texts shown while the import ran
    std::string muted_while;         // the status line when the mute switch answered
    long long redraws_during = 0;
    const auto began = std::chrono::steady_clock::now();
    std::string status;
    while (!status.starts_with("Imported") && !status.starts_with("Nothing")) {
        ASSERT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(60)) << status;
        const long long redraws = app.redraws();
        ASSERT_TRUE(app.step());
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        status = text_of(engine, "level22/voicesStatus");
        if (engine.frame() <= kImport) continue;
        if (status.find(" of ") != std::string::npos)
            progress.insert(status), redraws_during += app.redraws() - redraws;
        if (muted_while.empty() && text_of(engine, "level22/mute/label") == "Mute: on") muted_while = status;
    }
    std::cout << "imported in " << engine.frame() - kImport << " frames, " << progress.size() << " progress texts, "
              << redraws_during << " redraws meanwhile\n";
    EXPECT_EQ(status, "Imported 900 voices.");
    EXPECT_TRUE(muted_while.starts_with("Checking voices") || muted_while.starts_with("Importing voices"))
        << "the press was answered during the import, not after: " << muted_while;
    EXPECT_GE(progress.size(), 2u) << "the counts move on screen";
    EXPECT_GE(redraws_during, 2);
    EXPECT_EQ(RecordingStore(data / "recordings", {}, {}).keys().size(), 900u);
}

// The window closed while the counts still move: the program ends at once,
// its recordings as they were and no staged folder left beside them.
TEST_F(VoiceImport, ClosingTheWindowMidImportLeavesTheRecordingsAsTheyWere) {
    write_archive(900);
    fs::create_directories(data / "recordings/cards");
    const std::string kept = encode_wav(Clip{44100, std::vector<float>(22050, 0.2f)});
    std::ofstream(data / "recordings/cards/goat.wav", std::ios::binary) << kept;
    {
        SdlOptions options;
        options.mute = true;
        options.clicks = {ScriptedClick{"level22/importVoices", 110}};
        SdlApp app(options, KIDCARDS_CONTENT_DIR, app_classes(), install_app_services);
        Engine& engine = app.engine();
        app.run(100);
        testkit::call_menu(engine, "LevelSelection22");
        while (text_of(engine, "level22/voicesStatus").find(" of ") == std::string::npos) {
            ASSERT_LT(engine.frame(), 2000) << text_of(engine, "level22/voicesStatus");
            ASSERT_TRUE(app.step());
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&close);
        EXPECT_FALSE(app.step());
    }
    for (auto& e : fs::directory_iterator(data))
        EXPECT_FALSE(e.path().filename().string().starts_with("recordings.import-")) << e.path();
    EXPECT_EQ(RecordingStore(data / "recordings", {}, {}).keys(), std::vector<std::string>{"cards/goat"});
}

}  // namespace
}  // namespace kc
