// The window tells the daily limit when the app goes out of front, at the
// time it went, even when no frame ran meanwhile (a hidden browser tab).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "app/app.h"
#include "app/shell/daily_limit.h"
#include "platform/sdl/sdl_app.h"

namespace kc {
namespace {

void window_event(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

TEST(TimeInFront, TheTimeOutOfFrontIsNotCountedThoughNoFrameRanInIt) {
    auto dir = std::filesystem::temp_directory_path() / ("kidcards-front-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    SdlOptions o;
    o.mute = true;
    {
        SdlApp app(o, KIDCARDS_CONTENT_DIR, app_classes(), install_app_services);
        ASSERT_TRUE(app.step());
        auto* limit = app.engine().find<dailyLimit>();
        ASSERT_NE(limit, nullptr);
        SDL_Delay(100);
        window_event(SDL_WINDOWEVENT_HIDDEN);
        SDL_Delay(1500);  // no frames, as in a hidden tab
        window_event(SDL_WINDOWEVENT_SHOWN);
        ASSERT_TRUE(app.step());
        window_event(SDL_WINDOWEVENT_HIDDEN);  // the count is taken up to here
        ASSERT_TRUE(app.step());
        EXPECT_GT(limit->counted(), 0.05);
        EXPECT_LT(limit->counted(), 1.0) << "the hidden time was counted";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kc
