// The desktop program's own ways in and out: the keys, kiosk mode, and ads
// that keep out of the app's way.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "app/shell/main_menu.h"
#include "platform/layout.h"
#include "platform/sdl/ad_view.h"
#include "platform/sdl/sdl_app.h"
#include "platform/settings.h"

namespace kc {
namespace {

// Each test keeps its preferences in a folder of its own.
class Desktop : public ::testing::Test {
protected:
    // Runs before a test body opens its SdlApp, so XDG_DATA_HOME already points at the test's
    // folder when the app looks for its saved preferences.
    void SetUp() override {
        // Process id and test name together keep tests apart even when they run at the same time
        // in several processes.
        dir_ =
            std::filesystem::temp_directory_path() / ("kidcards-desktop-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by a run that was cut short could
        // otherwise hand this test an old mute or kiosk setting.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The mute option is not the setting the M key changes: state().muted is still false in an app
    // opened with these options.
    static SdlOptions options(bool kiosk = false) {
        SdlOptions o;
        o.scene_file = KIDCARDS_TEST_FIXTURES "/sdl/keys.json";
        o.mute = true;
        o.kiosk = kiosk;
        return o;
    }
    static std::unique_ptr<SdlApp> open(bool kiosk = false) {
        return std::make_unique<SdlApp>(options(kiosk), KIDCARDS_CONTENT_DIR, app_classes(), install_app_services);
    }
    // Queues a press and its release and handles neither; they take effect in a later step(). The
    // event starts zeroed, so it is not marked as a repeat and carries no modifier keys.
    static void key(SDL_Keycode code) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = code;
            SDL_PushEvent(&e);
        }
    }
    // Sends the window's own close event rather than SDL_QUIT. Like key(), it only queues the
    // event, and the next step() decides what becomes of it.
    static void close_window() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&e);
    }
    // SDL's dummy driver (ctest without a display) keeps no full-screen or grab state.
    static bool real_display() {
        // SDL gives null here until its video is initialised, which counts as no real display, so
        // ask only after open().
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver && std::string(driver) != "dummy" && std::string(driver) != "offscreen";
    }
    // Dereferences what find() returns, so the path has to exist in the scene.
    static Node& node(SdlApp& app, const char* path) { return *app.engine().scene().find(path); }

    std::filesystem::path dir_;
};

// Both keys are tried in one app, so the second round also shows that a level can be opened again
// after the first return.
TEST_F(Desktop, EscapeAndBackspacePressTheOpenLevelsHomeButton) {
    auto app = open();
    ASSERT_TRUE(app->step());
    for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_BACKSPACE}) {
        app->engine().click(node(*app, "menu/level1"));
        ASSERT_TRUE(node(*app, "Level1").shown());
        key(code);
        ASSERT_TRUE(app->step());
        EXPECT_FALSE(node(*app, "Level1").shown()) << SDL_GetKeyName(code);
        EXPECT_EQ(MainMenuManager::backbtn, 2) << "the whole return ran";
    }
    // At the menu there is no home button: Escape neither quits nor does anything else.
    key(SDLK_ESCAPE);
    // step() returns false once the app is to end, so true here means that Escape was ignored.
    EXPECT_TRUE(app->step());
}

// The full-screen half needs a real display; the mute half runs under any driver.
TEST_F(Desktop, F11TogglesFullScreenAndMMutesAndIsKeptAcrossRestarts) {
    {
        // The inner block destroys this app before the second one opens on the same preferences
        // folder.
        auto app = open();
        ASSERT_TRUE(app->step());
        if (real_display()) {
            EXPECT_FALSE(app->state().fullscreen);
            key(SDLK_F11);
            app->step();
            EXPECT_TRUE(app->state().fullscreen);
            key(SDLK_F11);
            app->step();
            EXPECT_FALSE(app->state().fullscreen);
        }
        EXPECT_FALSE(app->state().muted);
        key(SDLK_m);
        app->step();
        EXPECT_TRUE(app->state().muted);
    }
    // This app gets the same options as the first and no key yet, so the mute it reports can only
    // come from the saved preferences.
    auto again = open();
    again->step();
    EXPECT_TRUE(again->state().muted);
    key(SDLK_m);
    again->step();
    EXPECT_FALSE(again->state().muted);
}

// The layout follows the size the window has: the display's in full screen
// (also with no window manager, as under a bare X server), its own again after.
TEST_F(Desktop, FullScreenLaysOutForTheDisplayAndLeavingItForTheWindowAgain) {
    auto app = open();
    ASSERT_TRUE(app->step());
    if (!real_display()) GTEST_SKIP() << "SDL's dummy driver has no full screen";
    // Asks the context anew at each call, so the checks see the current layout size and not one
    // remembered from before F11.
    auto screen = [&] { return app->engine().ctx().screen(); };
    EXPECT_EQ(screen().width, 1280);
    EXPECT_EQ(screen().height, 720);
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    key(SDLK_F11);
    // Three frames leave time for the window's change of size to arrive as events and reach the
    // layout.
    for (int i = 0; i < 3; ++i) app->step();
    EXPECT_EQ(screen().width, display.w);
    EXPECT_EQ(screen().height, display.h);
    key(SDLK_F11);
    for (int i = 0; i < 3; ++i) app->step();
    EXPECT_EQ(screen().width, 1280);
    EXPECT_EQ(screen().height, 720);
}

// The first app is started as a kiosk and ends through its quit button. The second, opened without
// the option, has to find kiosk mode in the preferences.
TEST_F(Desktop, KioskModeLeavesOnlyTheGuardedQuitAndIsKeptUntilAGrownUpTurnsItOff) {
    {
        auto app = open(true);
        ASSERT_TRUE(app->step());
        SdlApp::State s = app->state();
        EXPECT_TRUE(s.kiosk);
        if (real_display()) {
            EXPECT_TRUE(s.fullscreen);
            EXPECT_TRUE(s.pointer_grabbed);
        }
        close_window();
        EXPECT_TRUE(app->step()) << "the window's close button (and Alt-F4) do nothing";
        key(SDLK_F11);
        EXPECT_TRUE(app->step());
        if (real_display()) {
            EXPECT_TRUE(app->state().fullscreen) << "F11 does not leave full screen";
        }
        // The quit button, which the scene puts behind the grown-ups' gate, still quits.
        app->engine().click(node(*app, "menu/quit"));
        // The click alone does not end the loop; the step after it reports the quit by returning
        // false.
        EXPECT_FALSE(app->step());
    }
    // Started again without --kiosk: still a kiosk, until the setting goes off.
    auto app = open();
    ASSERT_TRUE(app->step());
    EXPECT_TRUE(app->state().kiosk);
    close_window();
    ASSERT_TRUE(app->step());
    // Written through the running engine's context, as a change to the saved setting. The step
    // after it is the one that has to notice and release the pointer.
    settings::kiosk.write(app->engine().ctx(), 0);
    ASSERT_TRUE(app->step());
    EXPECT_FALSE(app->state().kiosk);
    EXPECT_FALSE(app->state().pointer_grabbed);
    // The same event that was ignored above now ends the app, so it was kiosk mode that held it
    // back.
    close_window();
    EXPECT_FALSE(app->step());
}

// One press of a key that closes the ad does that and nothing more: the level
// under the ad keeps it, as on a phone whose back key closes a full-screen ad.
TEST_F(Desktop, EscapeBackspaceAndTheBackKeyCloseAFullScreenAdAndReachNothingUnderIt) {
    // The first pair is spelled out because the element type of the braced list is deduced from
    // it; the others then follow.
    for (auto [android, code] :
         {std::pair{false, SDLK_ESCAPE}, {false, SDLK_BACKSPACE}, {true, SDLK_AC_BACK}, {true, SDLK_ESCAPE}}) {
        SdlOptions o = options();
        o.android = android;
        // A new app for each case: the android option is given at construction, and the last press
        // of a round may quit the app.
        SdlApp app(o, KIDCARDS_CONTENT_DIR, app_classes(), install_app_services);
        ASSERT_TRUE(app.step());
        AdDisplay& display = *app.engine().ctx().backend().ad_display();
        {
            app.engine().click(node(app, "menu/level1"));
            // A count and not a flag, so that an ad closed twice by one press would show as 2.
            int closed = 0;
            display.show_fullscreen(FullscreenAd::interstitial, {}, [&] { ++closed; });
            key(code);
            // More frames than the press needs, so that a key passed on to the level a frame late
            // would be caught too.
            for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.step());
            EXPECT_EQ(closed, 1) << SDL_GetKeyName(code);
            EXPECT_TRUE(node(app, "Level1").shown()) << SDL_GetKeyName(code) << " reached the level under the ad";
            // The next press is the app's again (the fixture's back key also quits).
            key(code);
            // Stops as soon as step() returns false, since a quitting app is not to be stepped
            // again; its scene can still be read below.
            for (int i = 0; i < 3 && app.step(); ++i) {}
            EXPECT_FALSE(node(app, "Level1").shown()) << SDL_GetKeyName(code);
        }
    }
}

// The arguments of take_key are the key, whether it is down, whether it is a repeat, and whether
// it is one that closes ads. The result says whether the ad keeps the event from the app.
TEST(AdView, TheKeyThatClosesTheAdIsItsUntilReleased) {
    // The first function runs the callback it is handed at once, so `closed` is already up to date
    // when take_key returns.
    AdView ads([](const char*, const std::function<void()>& f) { f(); }, [] {});
    EXPECT_FALSE(ads.take_key(SDLK_ESCAPE, true, false, true)) << "no ad: the app's";
    int closed = 0;
    ads.show_fullscreen(FullscreenAd::interstitial, {}, [&] { ++closed; });
    EXPECT_FALSE(ads.take_key(SDLK_m, true, false, false)) << "a key that does not close it";
    EXPECT_TRUE(ads.take_key(SDLK_ESCAPE, true, true, true)) << "a repeat of a key held before the ad";
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(ads.take_key(SDLK_ESCAPE, true, false, true));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(ads.take_key(SDLK_ESCAPE, true, true, true)) << "its repeats";
    EXPECT_TRUE(ads.take_key(SDLK_ESCAPE, false, false, true)) << "its release";
    // With the release the ad gave the key up, so a new press goes to the app.
    EXPECT_FALSE(ads.take_key(SDLK_ESCAPE, true, false, true));
    // A rewarded ad closes only once its countdown is over, as its button appears only then.
    ads.show_fullscreen(FullscreenAd::rewarded, {}, [&] { ++closed; });
    // The press is kept from the app although it closes nothing. As the ad stays open it does not
    // hold on to the key, and the release below is passed on.
    EXPECT_TRUE(ads.take_key(SDLK_BACKSPACE, true, false, true));
    EXPECT_FALSE(ads.take_key(SDLK_BACKSPACE, false, false, true));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(ads.covers_app());
}

// The window sizes include smaller, larger and upright ones, where the design is scaled by
// different amounts.
TEST(AdView, TheCloseButtonIsAtLeast48WindowPixelsAndInsideTheAppAtAnySize) {
    AdView ads([](const char*, const std::function<void()>& f) { f(); }, [] {});
    ads.show_fullscreen(FullscreenAd::interstitial, {}, {});
    const Box design{0, 0, 1280, 720};
    for (auto [w, h] : {std::pair{640, 360}, {800, 450}, {1280, 720}, {1920, 1080}, {360, 640}, {800, 1280}}) {
        Letterbox l = Letterbox::fit(w, h, 1280, 720);
        // The box is asked for in design units but has to be large enough in window pixels, hence
        // the scale. At 640x360 the scale is 0.5, so the button needs twice as many design units
        // as it would at 1280x720.
        Box app = l.to_window(design), close = l.to_window(ads.close_box(design, l.scale));
        // The small allowance is for float rounding on the way from window pixels to design units
        // and back.
        EXPECT_GE(close.w, AdView::kCloseWindowPixels - 0.01f) << w << "x" << h;
        EXPECT_GE(close.h, AdView::kCloseWindowPixels - 0.01f) << w << "x" << h;
        EXPECT_LE(close.x + close.w, app.x + app.w) << w << "x" << h;
        EXPECT_GE(close.y, app.y) << w << "x" << h;
        EXPECT_TRUE(ads.press(l.to_design(Point{close.centre_x(), close.centre_y()}), design, l.scale));
        EXPECT_FALSE(ads.covers_app()) << w << "x" << h << ": a press in the middle of the X closes it";
        // The press closed the ad, so the next size needs a new one.
        ads.show_fullscreen(FullscreenAd::interstitial, {}, {});
    }
}

TEST(AdView, TheBannerHasAStripOfItsOwnThatCoversNothingOfTheApp) {
    AdView ads([](const char*, const std::function<void()>& f) { f(); }, [] {});
    EXPECT_EQ(ads.strip_top(), 0);
    ads.show_banner(1, 320, 50, true);
    EXPECT_EQ(ads.strip_top(), 50);
    const Box design{0, 0, 1280, 720};
    for (auto [w, h] : {std::pair{1280, 720}, {1920, 1080}, {800, 1280}, {1280, 800}}) {
        // The strips are handed to the fit, which places the app in what they leave of the window.
        Letterbox l = Letterbox::fit(w, h, 1280, 720, ads.strip_top(), ads.strip_bottom());
        Box app = l.to_window(design);
        // These boxes are in design units yet lie outside the design: above the app means a
        // negative y there.
        for (const Box& banner : ads.banner_boxes(design)) {
            Box b = l.to_window(banner);
            EXPECT_LE(b.y + b.h, app.y + 0.01f) << w << "x" << h << ": the banner sits above the app";
            EXPECT_GE(b.y, -0.01f) << w << "x" << h << ": and inside the window";
        }
        // The app has to make room by fitting into the rest, not by being pushed out at the
        // bottom.
        EXPECT_LE(app.y + app.h, float(h) + 0.01f);
    }
    // The number is the one given to show_banner; with that banner gone its strip is given back.
    ads.hide_banner(1);
    EXPECT_EQ(ads.strip_top(), 0);
}

TEST(AdView, AnInterstitialCanBeClosedAtOnceWithABigCloseButton) {
    AdView ads([](const char*, const std::function<void()>& f) { f(); }, [] {});
    bool closed = false;
    ads.show_fullscreen(FullscreenAd::interstitial, {}, [&] { closed = true; });
    const Box design{0, 0, 1280, 720};
    // Without a scale the size is checked in design units, against kCloseSide and not
    // kCloseWindowPixels.
    Box close = ads.close_box(design);
    EXPECT_GE(close.w, AdView::kCloseSide);
    EXPECT_GE(close.h, AdView::kCloseSide);
    EXPECT_TRUE(ads.closable()) << "closable before a single frame has passed";
    EXPECT_TRUE(ads.press(Point{close.centre_x(), close.centre_y()}, design));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(ads.covers_app());
}

}  // namespace
}  // namespace kc
