/*
 * Checks that a picture can be cut into rectangles around its ink and drawn from them without a
 * visible difference. The first test works on pixels in memory: row_ink sums up each row,
 * shown_parts turns the rows into rectangles, and every pixel is checked against them. The second
 * goes through a PNG file and software renderers, comparing the drawn parts byte by byte with the
 * whole picture. It also loads the file again with the shape found the first time, and once more
 * for drawing at another scale.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/sdl/picture_decode.h"
#include "platform/sdl/picture_parts.h"

namespace kc {
namespace {

namespace fs = std::filesystem;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
constexpr std::uint32_t kAlpha = 0xff000000u;  // ARGB8888's

// A w x h picture, its pixels ink where `ink(x, y)`, clear elsewhere.
std::vector<std::uint32_t> picture(int w, int h, const std::function<bool(int, int)>& ink) {
    // Starts as all zeros, which is fully clear. Ink gets a colour that depends on its place, so a
    // part drawn a pixel off would not match.
    std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ink(x, y)) pixels[std::size_t(y * w + x)] = kAlpha | std::uint32_t(x * 7 + y);
    return pixels;
}

// The height is not passed but follows from the number of pixels, so `pixels` must hold whole rows
// of w.
std::vector<SDL_Rect> parts_of(const std::vector<std::uint32_t>& pixels, int w) {
    std::vector<RowInk> rows;
    for (std::size_t y = 0; y < pixels.size() / std::size_t(w); ++y)
        rows.push_back(row_ink(pixels.data() + y * std::size_t(w), w, kAlpha));
    return shown_parts(rows, w);
}

TEST(PictureParts, EveryInkPixelIsInExactlyOnePartAndAClearMiddleIsLeftOut) {
    // The area limits sit a little above what a good cut needs. The disc's ink spans 59 x 59
    // pixels, 3481 of 10000, under its 0.37. The frame's ink is 4000 + 2000 + 3120 = 9120 of 32000
    // pixels, about 0.29, under its 0.40.
    struct Case {
        const char* name;
        int w, h;
        std::function<bool(int, int)> ink;
        std::size_t parts;  // how many
        double most;        // of the picture's area, at most
    } cases[] = {
        {"a frame", 200, 160, [](int x, int y) { return x < 12 || x >= 188 || y < 20 || y >= 150; }, 4, 0.40},
        {"a frame with a shadow under its top", 200, 160,
         [](int x, int y) { return x < 12 || x >= 188 || y < 26 || y >= 150 || (y < 30 && x < 100); }, 4, 0.42},
        {"a disc in clear margins", 100, 100,
         [](int x, int y) { return (x - 50) * (x - 50) + (y - 50) * (y - 50) < 900; }, 1, 0.37},
        {"ink everywhere", 64, 32, [](int, int) { return true; }, 1, 1.0},
        {"nothing but clear", 64, 32, [](int, int) { return false; }, 0, 0.0},
        {"stripes: too many parts, one box", 64, 64, [](int x, int y) { return y % 4 == 0 && x > 3; }, 1, 0.95},
        {"two blobs side by side, a narrow clear run between", 100, 40,
         [](int x, int y) { return y > 5 && (x < 48 || x > 52); }, 1, 0.86},
    };
    // The last two cases fall back to one bounding box. The stripes' box is 60 x 61, about 0.89 of
    // the picture; the two blobs, only 5 clear columns apart, share one of 100 x 34, which is
    // 0.85.
    for (const Case& c : cases) {
        auto pixels = picture(c.w, c.h, c.ink);
        auto parts = parts_of(pixels, c.w);
        EXPECT_EQ(parts.size(), c.parts) << c.name;
        long area = 0;
        for (const SDL_Rect& p : parts) {
            area += long(p.w) * p.h;
            EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.w > 0 && p.h > 0 && p.x + p.w <= c.w && p.y + p.h <= c.h) << c.name;
        }
        EXPECT_LE(double(area), c.most * c.w * c.h) << c.name;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                int in = 0;
                SDL_Point at{x, y};
                for (const SDL_Rect& p : parts) in += SDL_PointInRect(&at, &p);
                // A pixel in two parts would be blended twice, which shows wherever it is partly
                // transparent. Clear pixels may lie in one part or in none.
                ASSERT_LE(in, 1) << c.name << ": parts overlap at " << x << "," << y;
                if (c.ink(x, y)) {
                    ASSERT_EQ(in, 1) << c.name << ": ink left out at " << x << "," << y;
                }
            }
    }
}

// The parts drawn where they lie give the pixels of the whole picture,
// scaled as it is decoded, and a second decoding with the shape learnt
// makes the same parts.
TEST(PictureParts, APictureDrawnFromItsPartsIsThePictureDrawnWhole) {
    const fs::path file = fs::temp_directory_path() / ("kidcards-parts-" + std::to_string(::getpid()) + ".png");
    {
        auto pixels = picture(600, 480, [](int x, int y) { return x < 60 || x >= 540 || y < 80 || y >= 400; });
        // The surface borrows the vector's memory and does not copy it, so `pixels` has to outlive
        // it; declared later, the surface goes first.
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 600, 480, 32, 600 * 4, SDL_PIXELFORMAT_ARGB8888),
                     SDL_FreeSurface);
        ASSERT_EQ(IMG_SavePNG(s.get(), file.c_str()), 0);
    }
    const int w = 400, h = 320;  // large enough to be split
    SurfacePtr whole(decode_picture(file.string(), PictureSize{600, 480}, w, h), SDL_FreeSurface);
    ASSERT_TRUE(whole) << SDL_GetError();
    // The renderer draws into the target's memory. The destructor's body runs before the members
    // are freed, so the renderer is gone before its surface.
    struct Drawn {
        SurfacePtr target{SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface};
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.get());
        ~Drawn() { SDL_DestroyRenderer(renderer); }
    };
    auto draw = [&](Drawn& d, const std::vector<PicturePart>& parts) {
        // An opaque background shows through wherever the picture is clear, so areas left out of
        // the parts must come out the same as clear pixels drawn.
        SDL_SetRenderDrawColor(d.renderer, 20, 200, 90, 255);
        SDL_RenderClear(d.renderer);
        for (const PicturePart& p : parts) SDL_RenderCopy(d.renderer, p.texture, nullptr, &p.at);
        // SDL may hold drawing commands back in a batch; the flush makes sure the target has its
        // pixels before they are compared.
        SDL_RenderFlush(d.renderer);
    };
    Drawn want, got;
    // A shape made by hand, with one rectangle over the whole picture, gives the uncut drawing to
    // compare with.
    PictureShape one_part{true, false, {SDL_Rect{0, 0, w, h}}};
    std::vector<PicturePart> whole_parts;
    ASSERT_TRUE(picture_textures_of(want.renderer, whole.get(), true, one_part, whole_parts));
    draw(want, whole_parts);

    // Starts out empty and is filled by the first load; the second load below is given the same
    // object and has to arrive at equal rectangles.
    PictureShape shape;
    std::vector<PicturePart> parts;
    ASSERT_TRUE(load_picture(got.renderer, file.string(), PictureSize{600, 480}, w, h, true, shape, parts));
    EXPECT_EQ(parts.size(), 4u);
    draw(got, parts);
    // Both targets have the same size and format, so one pitch serves for the two.
    EXPECT_EQ(std::memcmp(want.target->pixels, got.target->pixels, std::size_t(h) * std::size_t(want.target->pitch)),
              0);
    std::vector<PicturePart> again;
    ASSERT_TRUE(load_picture(got.renderer, file.string(), PictureSize{600, 480}, w, h, true, shape, again));
    ASSERT_EQ(again.size(), parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_TRUE(SDL_RectEquals(&again[i].at, &parts[i].at));

    // drawn scaled, the parts would meet at seams: one part, the bounding box
    PictureShape scaled;
    // Uses a shape of its own, as `shape` already holds the four parts.
    std::vector<PicturePart> box;
    ASSERT_TRUE(load_picture(got.renderer, file.string(), PictureSize{600, 480}, w, h, false, scaled, box));
    ASSERT_EQ(box.size(), 1u);
    // Textures belong to the renderer that made them, so they are destroyed here, before the two
    // Drawn objects take their renderers down at the end of the test.
    destroy_parts(whole_parts);
    destroy_parts(parts);
    destroy_parts(again);
    destroy_parts(box);
    fs::remove(file);
}

}  // namespace
}  // namespace kc
