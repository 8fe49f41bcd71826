/*
 * Matches a file's first bytes against four signatures and takes the width and height from where
 * that format keeps them; a JPEG has no fixed place for them, so its segments are walked.
 * picture_refusal() adds the limit on each side and turns either failure into one text. An empty
 * text means the picture may be decoded, and only then is the size to be relied on.
 */
#include "platform/sdl/picture_size.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

#include "platform/regular_file.h"

namespace kc {

namespace {

// Takes up to four bytes: 07 80 gives 0x0780, which is 1920.
std::uint32_t big_endian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// Starts from the last byte, so here 80 07 gives 1920.
std::uint32_t little_endian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Walks the JPEG segments up to the first start-of-frame marker.
bool jpeg_size(std::ifstream& in, PictureSize& size) {
    // Steps over the two-byte start-of-image marker.
    in.seekg(2);
    unsigned char m[9];
    while (in.read(reinterpret_cast<char*>(m), 4)) {
        if (m[0] != 0xff) return false;
        if (m[1] == 0xff) {  // fill byte
            // Four bytes were read, so going back three moves on by one.
            in.seekg(-3, std::ios::cur);
            continue;
        }
        std::uint32_t length = big_endian(m + 2, 2);
        // c4, c8 and cc lie inside the range but do not start a frame.
        bool frame = m[1] >= 0xc0 && m[1] <= 0xcf && m[1] != 0xc4 && m[1] != 0xc8 && m[1] != 0xcc;
        if (frame) {
            // One byte of precision, then the height, then the width.
            if (!in.read(reinterpret_cast<char*>(m), 5)) return false;
            size = {static_cast<int>(big_endian(m + 3, 2)), static_cast<int>(big_endian(m + 1, 2))};
            return true;
        }
        // The length counts its own two bytes, already read; a smaller one would wrap round in the
        // subtraction below.
        if (length < 2) return false;
        in.seekg(length - 2, std::ios::cur);
    }
    return false;
}

}  // namespace

bool read_picture_size(const std::string& file, PictureSize& size, std::string& why) {
    int fd = open_regular_file(file, &why);
    if (fd < 0) {
        why = "the file cannot be opened: " + why;
        return false;
    }
    ::close(fd);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "the file cannot be opened";
        return false;
    }
    std::array<unsigned char, 26> h{};
    // A file under 26 bytes sets the fail bit, so the count is taken first and clear() then lets
    // jpeg_size() seek.
    in.read(reinterpret_cast<char*>(h.data()), h.size());
    auto got = static_cast<std::size_t>(in.gcount());
    in.clear();
    // The reason for the short-header returns below, jpeg_size()'s too; it stays in `why` on
    // success, so `why` counts only after false.
    why = "its header is cut short";
    static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (got >= 8 && std::equal(kPng, kPng + 8, h.begin())) {
        if (got < 24) return false;
        std::uint32_t w = big_endian(&h[16], 4), hgt = big_endian(&h[20], 4);
        size = {w > 0x7fffffff ? 0x7fffffff : static_cast<int>(w),
                hgt > 0x7fffffff ? 0x7fffffff : static_cast<int>(hgt)};
        return true;
    }
    if (got >= 3 && h[0] == 0xff && h[1] == 0xd8 && h[2] == 0xff) return jpeg_size(in, size);
    if (got >= 6 &&
        (std::string(h.begin(), h.begin() + 6) == "GIF87a" || std::string(h.begin(), h.begin() + 6) == "GIF89a")) {
        if (got < 10) return false;
        size = {static_cast<int>(little_endian(&h[6], 2)), static_cast<int>(little_endian(&h[8], 2))};
        return true;
    }
    if (got >= 2 && h[0] == 'B' && h[1] == 'M') {
        if (got < 26) return false;
        auto w = static_cast<std::int32_t>(little_endian(&h[18], 4));
        // INT32_MIN has no positive counterpart in 32 bits, so it becomes INT32_MAX.
        auto hgt = static_cast<std::int32_t>(little_endian(&h[22], 4));
        // A negative height means the rows run top-down.
        size = {w, hgt == INT32_MIN ? INT32_MAX : hgt < 0 ? -hgt : hgt};
        return true;
    }
    why = "it is not a PNG, JPEG, GIF or BMP picture, whose size is checked before decoding";
    return false;
}

std::string picture_refusal(const std::string& file) {
    PictureSize size;
    return picture_refusal(file, size);
}

std::string picture_refusal(const std::string& file, PictureSize& size) {
    std::string why;
    if (!read_picture_size(file, size, why)) return why;
    if (size.width <= 0 || size.height <= 0 || size.width > kMaxPictureSide || size.height > kMaxPictureSide)
        return "it is " + std::to_string(size.width) + "x" + std::to_string(size.height) + " pixels; at most " +
               std::to_string(kMaxPictureSide) + "x" + std::to_string(kMaxPictureSide) + " are shown";
    return {};
}

}  // namespace kc
