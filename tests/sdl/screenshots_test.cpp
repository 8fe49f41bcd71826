// Checks the screenshots that tests/sdl/screenshots.sh saves from the
// program: each shows something, and each step changed the screen.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace kc {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Returns an empty pointer if loading or converting fails, so callers must test it before use. The
// fixed four-byte format is what lets pixel() read any loaded file the same way.
SurfacePtr load_rgba(const std::string& file) {
    SurfacePtr loaded(IMG_Load(file.c_str()), SDL_FreeSurface);
    if (!loaded) return SurfacePtr(nullptr, SDL_FreeSurface);
    return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
}

// Needs a four-byte format and a point within the surface; neither is checked. Rows are stepped by
// pitch, as a row may be padded beyond its width times 4.
Uint32 pixel(const SDL_Surface& s, int x, int y) {
    return *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch + x * 4);
}

// The share of the picture not in its most common colour.
double share_off_background(const SDL_Surface& s) {
    std::map<Uint32, long> counts;
    long most = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) most = std::max(most, ++counts[pixel(s, x, y)]);
    // With 90 of 100 pixels in one colour this gives 0.1, and a picture of a single colour gives
    // 0. The cast to long comes before the multiplication, so the product is not computed as an
    // int.
    return 1.0 - double(most) / double(long(s.w) * s.h);
}

// Only the bounds of `a` limit the loops, so `b` must be at least as wide and as high.
double share_changed(const SDL_Surface& a, const SDL_Surface& b) {
    long changed = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) changed += pixel(a, x, y) != pixel(b, x, y);
    return double(changed) / double(long(a.w) * a.h);
}

TEST(Screenshots, SplashMenuAndLevelAreDrawnAndDiffer) {
    const char* dir = std::getenv("KIDCARDS_SCREENSHOTS");
    if (!dir) GTEST_SKIP() << "run by tests/sdl/screenshots.sh, which saves the screenshots first";
    const char* names[] = {"splash", "menu", "level"};
    SurfacePtr shots[3] = {load_rgba(std::string(dir) + "/splash.png"), load_rgba(std::string(dir) + "/menu.png"),
                           load_rgba(std::string(dir) + "/level.png")};
    for (int i = 0; i < 3; ++i) {
        // A fatal check, because the lines below dereference the surface.
        ASSERT_TRUE(shots[i]) << names[i] << ": " << IMG_GetError();
        EXPECT_EQ(shots[i]->w, shots[0]->w);
        EXPECT_EQ(shots[i]->h, shots[0]->h);
        EXPECT_GT(share_off_background(*shots[i]), 0.05) << names[i] << " is blank";
    }
    // More than a fifth of the pixels must differ at each step, so a small change such as a
    // highlighted button does not pass for a new screen.
    EXPECT_GT(share_changed(*shots[0], *shots[1]), 0.2) << "the menu looks like the splash";
    EXPECT_GT(share_changed(*shots[1], *shots[2]), 0.2) << "the click on a level button changed too little";
}

// tests/sdl/fullscreen.sh: the screen as the X server shows it, and the
// program's own drawing, in full screen with no window manager.
TEST(FullScreen, TheScreenShowsTheWholeDesignLetterboxed) {
    const char* dir = std::getenv("KIDCARDS_FULLSCREEN_SHOTS");
    if (!dir) GTEST_SKIP() << "run by tests/sdl/fullscreen.sh, which saves the screenshots first";
    for (const char* mode : {"fullscreen", "kiosk"}) {
        SurfacePtr screen = load_rgba(std::string(dir) + "/screen-" + mode + ".png");
        SurfacePtr drawn = load_rgba(std::string(dir) + "/drawn-" + mode + ".png");
        ASSERT_TRUE(screen && drawn) << mode << ": " << IMG_GetError();
        // Fatal as well: the comparison below reads both pictures at the same coordinates.
        ASSERT_EQ(drawn->w, screen->w) << mode << ": the program drew for another size than the screen's";
        ASSERT_EQ(drawn->h, screen->h) << mode;
        EXPECT_LT(share_changed(*screen, *drawn), 0.01) << mode << ": the screen does not show what was drawn";
        // The design (16:9) is as large as the screen allows, centred, with
        // even bars beside it; the bars are all one colour.
        double scale = std::min(screen->w / 1280.0, screen->h / 720.0);
        // On a 1024x768 screen the scale is min(0.8, 1.07) = 0.8, so the design takes 1024x576 at
        // x = 0, y = 96, with bars above and below.
        int w = int(1280 * scale), h = int(720 * scale), x = (screen->w - w) / 2, y = (screen->h - h) / 2;
        // The corner lies in a bar only if the screen is not 16:9; at 16:9 both x and y are 0 and
        // the design reaches the corner.
        Uint32 bar = pixel(*screen, 0, 0);
        // Two opposite corners and a point halfway into the bars at each end: for 1024x768 these
        // last are (0, 48) and (1023, 719).
        for (auto [px, py] : {std::pair{0, 0},
                              {screen->w - 1, screen->h - 1},
                              {x / 2, y / 2},
                              {screen->w - 1 - x / 2, screen->h - 1 - y / 2}})
            EXPECT_EQ(pixel(*screen, px, py), bar) << mode << ": the bar at " << px << "," << py;
        // The four probes sit two pixels in from the middle of each edge, which leaves room for
        // rounding of the scaled size. At 1024x768 the top and bottom ones read rows 98 and 669. A
        // design drawn too small or off centre would show the bar colour at one of them.
        EXPECT_NE(pixel(*screen, x + w / 2, y + 2), bar) << mode << ": the design's top edge is drawn";
        EXPECT_NE(pixel(*screen, x + w / 2, y + h - 3), bar) << mode << ": and its bottom edge";
        EXPECT_NE(pixel(*screen, x + 2, y + h / 2), bar) << mode << ": and its left edge";
        EXPECT_NE(pixel(*screen, x + w - 3, y + h / 2), bar) << mode << ": and its right edge";
    }
}

}  // namespace
}  // namespace kc
