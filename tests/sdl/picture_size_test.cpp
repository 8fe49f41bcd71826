/*
 * Builds tiny picture files byte by byte and checks that their pixel size is read from the header,
 * and that oversized or unreadable ones are refused. The helpers assemble just enough of each
 * format to state a size, so a file of a few hundred bytes can claim 60000x60000. The fixture
 * writes them to a temporary directory, removed after each test. One test calls the size functions
 * directly; the other runs the whole program on a scene naming such a picture and reads its error
 * output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "platform/sdl/picture_size.h"
#include "platform/sdl/sdl_app.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

std::string bytes(std::initializer_list<int> b) { return std::string(b.begin(), b.end()); }

// Appends the highest byte first, as PNG stores its numbers: 60000 is 0xea60 and becomes 00 00 ea
// 60.
void put_big_endian(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
}

std::uint32_t crc32(const std::string& data) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : data) {
        c ^= b;
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return ~c;
}

// A PNG signature and a well-formed header chunk claiming `w` by `h` pixels:
// a decoder believes it and makes room for every pixel.
std::string png_header(std::uint32_t w, std::uint32_t h) {
    std::string chunk = "IHDR";
    put_big_endian(chunk, w);
    put_big_endian(chunk, h);
    chunk += bytes({8, 6, 0, 0, 0});
    // The length 13 counts the two sizes and five settings bytes (4 + 4 + 5) but not the chunk's
    // type, whereas the checksum below covers type and data.
    std::string s = bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13}) + chunk;
    put_big_endian(s, crc32(chunk));
    return s;
}

class PictureSizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("kidcards-picture-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& content) {
        auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    fs::path dir_;
};

TEST_F(PictureSizeTest, TheHeaderGivesTheSizeAndLargePicturesAreRefused) {
    struct Case {
        std::string name, content;
        int width, height;  // -1: the size cannot be read
        bool refused;
    };
    // A JPEG frame header holds height before width: 0x012c is 300 and 0x0258 is 600. The short
    // segment before it has to be skipped by its length, 4, which includes the two length bytes.
    std::string jpeg = bytes({0xff, 0xd8, 0xff, 0xe0, 0, 4, 'J', 'F', 0xff, 0xc0, 0, 17, 8, 0x01, 0x2c, 0x02, 0x58});
    // Width and height start at byte 18, lowest byte first. The height is -16, BMP's mark for rows
    // stored top down, and must be reported as 16.
    std::string bmp = "BM" + std::string(16, '\0') + bytes({0x10, 0, 0, 0, 0xf0, 0xff, 0xff, 0xff});
    for (const Case& c : std::vector<Case>{
             {"small.png", png_header(256, 200), 256, 200, false},
             {"bomb.png", png_header(60000, 60000) + std::string(200, '\0'), 60000, 60000, true},
             {"tall.png", png_header(10, 4097), 10, 4097, true},
             {"edge.png", png_header(4096, 4096), 4096, 4096, false},
             {"huge.png", png_header(0xffffffffu, 1), 0x7fffffff, 1, true},
             {"empty.png", png_header(0, 0), 0, 0, true},
             {"cut.png", png_header(1, 1).substr(0, 20), -1, -1, true},
             {"photo.jpg", jpeg, 600, 300, false},
             {"anim.gif", "GIF89a" + bytes({0x40, 0x1f, 0x01, 0x00}), 8000, 1, true},
             {"flat.bmp", bmp, 16, 16, false},
             {"notes.txt", "hello, not a picture", -1, -1, true},
         }) {
        std::string file = write(c.name, c.content);
        PictureSize size;
        std::string why;
        EXPECT_EQ(read_picture_size(file, size, why), c.width >= 0) << c.name << ": " << why;
        if (c.width >= 0) {
            EXPECT_EQ(size.width, c.width) << c.name;
            EXPECT_EQ(size.height, c.height) << c.name;
        }
        // An empty refusal means the picture is accepted. The 0x0 case shows that a size can be
        // read and still be refused.
        EXPECT_EQ(picture_refusal(file).empty(), !c.refused) << c.name;
    }
    EXPECT_EQ(picture_refusal(write("b.png", png_header(60000, 60000))),
              "it is 60000x60000 pixels; at most 4096x4096 are shown");
}

TEST_F(PictureSizeTest, TheWindowShowsAPlaceholderForAPictureTooLargeToDecode) {
    write("bomb.png", png_header(60000, 60000) + std::string(230, '\0'));
    std::string scene = write("scene.json", R"({"design": {"width": 640, "height": 360},
        "pictures": {"bomb": "bomb.png"},
        "nodes": [{"name": "picture", "rect": [0, 0, 640, 360], "image": "bomb"}]})");
    SdlOptions options;
    options.scene_file = scene;
    options.frames = 3;
    options.mute = true;
    // Capturing starts before the program is constructed, so messages from loading the scene are
    // caught as well as those from running it.
    testing::internal::CaptureStderr();
    int status = SdlApp(options, KIDCARDS_CONTENT_DIR, app_classes(), install_app_services).run();
    std::string errors = testing::internal::GetCapturedStderr();
    // A refused picture must not end the program with a failure.
    EXPECT_EQ(status, 0);
    EXPECT_NE(errors.find("cannot load picture " + (dir_ / "bomb.png").string() +
                          ": it is 60000x60000 pixels; at most 4096x4096 are shown"),
              std::string::npos)
        << errors;
}

}  // namespace
}  // namespace kc
