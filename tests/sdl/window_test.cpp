/*
 * Checks the window program from its parts up to the whole. The volume mapping and the option
 * parser are called as plain functions and need no window. The last two tests build an SdlApp with
 * the app's real classes and services: one runs it for a fixed number of frames with a scripted
 * click, the other gives it a scene that cannot be loaded. Both mute the sound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/app.h"
#include "platform/sdl/options.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/sdl_audio.h"

namespace kc {
namespace {

TEST(MixerVolume, MapsZeroToOneOntoTheMixerScaleAndClamps) {
    struct Case {
        float volume;
        int mixer;
    };
    // MIX_MAX_VOLUME is 128, so 0.5 gives 64. NaN is false in every ordered comparison and can
    // slip through a plain clamp, and converting it to int is undefined, so it needs its own
    // answer, 0.
    const Case cases[] = {{0, 0},
                          {0.5f, 64},
                          {1, MIX_MAX_VOLUME},
                          {1.5f, MIX_MAX_VOLUME},
                          {-0.2f, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), MIX_MAX_VOLUME}};
    for (const Case& c : cases) EXPECT_EQ(mixer_volume(c.volume), c.mixer) << c.volume;
}

ParsedOptions parse(std::vector<const char*> args) {
    // The parser expects argv as main gets it, with the program's name first. args is a copy, so
    // the caller's list stays as it was.
    args.insert(args.begin(), "kidcards");
    return parse_sdl_options(int(args.size()), args.data());
}

TEST(Options, ReadsTheWindowOptions) {
    // --screenshot goes together with --frames here; alone it is among the refused cases of the
    // next test.
    auto p = parse({"--size", "800x600", "--android", "--mute", "--kiosk", "--log-level", "info", "--screenshot",
                    "a.png", "--frames", "30", "--click", "menu/levels/level4@12", "--scene", "s.json"});
    // The lines below read through options, so a refusal has to end the test here and show the
    // parser's message.
    ASSERT_TRUE(p.options) << p.message;
    EXPECT_EQ(p.options->width, 800);
    EXPECT_EQ(p.options->height, 600);
    EXPECT_TRUE(p.options->android && p.options->mute && p.options->kiosk);
    EXPECT_EQ(p.options->log_level, LogLevel::info);
    EXPECT_EQ(p.options->frames, 30);
    ASSERT_EQ(p.options->clicks.size(), 1u);
    EXPECT_EQ(p.options->clicks[0].path, "menu/levels/level4");
    EXPECT_EQ(p.options->clicks[0].frame, 12);
    EXPECT_EQ(p.options->scene_file, "s.json");
}

TEST(Options, RefusesBadValuesWithStatusTwo) {
    // The sizes fail for a missing height, a zero width and a third number. A click needs both a
    // path and a frame, so "menu" and "@3" each lack one half, and --scene lacks its value.
    const std::vector<std::vector<const char*>> bad = {{"--size", "800"},
                                                       {"--size", "0x600"},
                                                       {"--size", "800x600x2"},
                                                       {"--log-level", "debug"},
                                                       {"--frames", "0"},
                                                       {"--frames", "ten"},
                                                       {"--screenshot", "a.png"},
                                                       {"--click", "menu"},
                                                       {"--click", "@3"},
                                                       {"--scene"},
                                                       {"--loud"}};
    for (const auto& args : bad) {
        auto p = parse(args);
        EXPECT_FALSE(p.options) << args[0];
        EXPECT_EQ(p.status, 2) << args[0];
        EXPECT_NE(p.message.find("error: "), std::string::npos) << args[0];
    }
    EXPECT_EQ(parse({"--help"}).status, 0);
}

// The whole program in a window, past its 1.3 s splash (SDL's dummy video driver under ctest, a
// real X display under xvfb-run), driven by its own scripted click.
TEST(Window, AClickOnAMenuButtonOpensItsLevel) {
    SdlOptions options;
    options.scene_file = KIDCARDS_TEST_FIXTURES "/sdl/window.json";
    options.frames = 100;
    options.mute = true;
    // At 60 frames a second frame 90 comes 1.5 s in, after the splash, and the limit of 100 leaves
    // ten frames for the level to open. Lowering either number can make the click land too early
    // or the run end too soon.
    options.clicks.push_back(ScriptedClick{"menu/level1", 90});
    SdlApp app(options, KIDCARDS_CONTENT_DIR, app_classes(), install_app_services);
    Node* level = app.engine().scene().find("Level1");
    ASSERT_NE(level, nullptr);
    // Without this check a level shown from the start would pass the one after the run.
    EXPECT_FALSE(level->shown());
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(level->shown());
    EXPECT_GE(app.redraws(), 2);
    EXPECT_LT(app.redraws(), 20) << "frames where nothing changed are not redrawn";
}

TEST(Window, AMissingSceneIsAnErrorNotACrash) {
    SdlOptions options;
    options.scene_file = "/nonexistent/scene.json";
    options.mute = true;
    // The error comes out of the constructor, so no frame has to run for it.
    EXPECT_THROW(SdlApp(options, KIDCARDS_CONTENT_DIR, app_classes(), install_app_services), std::exception);
}

}  // namespace
}  // namespace kc
