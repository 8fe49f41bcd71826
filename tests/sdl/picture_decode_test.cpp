/*
 * Checks how picture files become surfaces and how unsuitable files are turned away. Each test
 * writes its own files into a temporary folder, from a generated pattern or plain bytes, and reads
 * them back through decode_picture or open_content_rw. Decoded pixels are compared with SDL's own
 * linear scaling of the same source, within a small tolerance. Refusals are recognised by a null
 * result and, for open_content_rw, by the reason it writes.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/sdl/picture_decode.h"
#include "platform/sdl/rw_file.h"

namespace kc {
namespace {

namespace fs = std::filesystem;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The folder carries only the process id, so tests of one process use the same path in turn;
// TearDown empties it for the next.
struct PictureDecode : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("kidcards-decode-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // A w x h RGBA picture whose pixels vary across, down and in alpha.
    SurfacePtr pattern(int w, int h) {
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + 4 * x;
                // Divides by w - 1 and h - 1, so both sides must be at least 2. In a 90 wide
                // picture red runs from 0 at x = 0 to 255 at x = 89.
                p[0] = Uint8(x * 255 / (w - 1)), p[1] = Uint8(y * 255 / (h - 1)), p[2] = Uint8((x * y) % 256);
                p[3] = Uint8(x % 2 ? 255 : 128);
            }
        return s;
    }
    // Compares four bytes a pixel, so both surfaces must have the same size and 32-bit format.
    // Rows are found by each one's own pitch, which may differ.
    static int largest_difference(SDL_Surface* a, SDL_Surface* b) {
        int most = 0;
        for (int y = 0; y < a->h; ++y)
            for (int i = 0; i < a->w * 4; ++i)
                most = std::max(most, std::abs(int(static_cast<Uint8*>(a->pixels)[y * a->pitch + i]) -
                                               int(static_cast<Uint8*>(b->pixels)[y * b->pitch + i])));
        return most;
    }
};

TEST_F(PictureDecode, AtItsOwnSizeItIsTheDecodedFileAndSmallerItIsTheBilinearScaling) {
    SurfacePtr source = pattern(90, 60);
    std::string file = (dir / "p.png").string();
    ASSERT_EQ(IMG_SavePNG(source.get(), file.c_str()), 0);
    // At full size nothing may differ; a scaled channel may be off by up to 3 of 255, as two
    // scalers can round differently.
    struct Case {
        int w, h, most;
    } cases[] = {{90, 60, 0}, {30, 20, 3}, {89, 7, 3}, {1, 1, 3}};
    for (const Case& c : cases) {
        SurfacePtr got(decode_picture(file, PictureSize{90, 60}, c.w, c.h), SDL_FreeSurface);
        ASSERT_TRUE(got) << c.w << "x" << c.h << ": " << SDL_GetError();
        ASSERT_EQ(got->w, c.w);
        ASSERT_EQ(got->h, c.h);
        SurfacePtr want(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, got->format->format), SDL_FreeSurface);
        // Converted to the format decode_picture chose, so that the byte comparison meets the same
        // channel order on both sides.
        SurfacePtr converted(SDL_ConvertSurfaceFormat(source.get(), got->format->format, 0), SDL_FreeSurface);
        ASSERT_EQ(SDL_SoftStretchLinear(converted.get(), nullptr, want.get(), nullptr), 0);
        EXPECT_LE(largest_difference(got.get(), want.get()), c.most) << c.w << "x" << c.h;
    }
}

TEST_F(PictureDecode, ABrokenPngIsNullAndAnotherFormatIsDecodedWhole) {
    std::string cut = (dir / "cut.png").string();
    {
        SurfacePtr source = pattern(40, 40);
        std::string whole = (dir / "whole.png").string();
        ASSERT_EQ(IMG_SavePNG(source.get(), whole.c_str()), 0);
        std::ifstream in(whole, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Half the file keeps the PNG's header, so the damage shows only when the pixel data ends
        // early.
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    EXPECT_EQ(decode_picture(cut, PictureSize{40, 40}, 20, 20), nullptr);

    SurfacePtr bmp_source = pattern(16, 8);
    std::string bmp = (dir / "p.bmp").string();
    ASSERT_EQ(SDL_SaveBMP(bmp_source.get(), bmp.c_str()), 0);
    SurfacePtr got(decode_picture(bmp, PictureSize{16, 8}, 8, 4), SDL_FreeSurface);
    ASSERT_TRUE(got) << SDL_GetError();
    EXPECT_EQ(got->w, 8);
    EXPECT_EQ(got->h, 4);
}

// A FIFO in a picture's, a sound's or a font's place is refused at once, and
// so is a sound file too large to decode whole.
TEST_F(PictureDecode, AFifoInPlaceOfContentIsRefusedNotWaitedFor) {
    // Opening a FIFO to read normally waits for a writer, and none ever comes here: without the
    // refusal the test would hang.
    const fs::path fifo = dir / "fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(decode_picture(fifo.string(), PictureSize{64, 64}, 32, 32), nullptr);
    EXPECT_EQ(decode_picture(fifo.string(), PictureSize{64, 64}, 64, 64), nullptr);
    std::string why;
    EXPECT_EQ(open_content_rw(fifo.string(), &why), nullptr);
    EXPECT_NE(why.find("not a plain file"), std::string::npos) << why;
    std::ofstream(dir / "long.ogg") << std::string(2000, 'x');
    EXPECT_EQ(open_content_rw((dir / "long.ogg").string(), &why, 1000), nullptr);
    EXPECT_NE(why.find("more than the 1000"), std::string::npos) << why;
    // The limit itself is still allowed: 2000 bytes pass with a limit of 2000 and are refused with
    // 1000.
    SDL_RWops* plain = open_content_rw((dir / "long.ogg").string(), &why, 2000);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(SDL_RWsize(plain), 2000);
    SDL_RWclose(plain);
}

}  // namespace
}  // namespace kc
