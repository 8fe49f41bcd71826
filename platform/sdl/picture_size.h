// A picture's size read from its file's header, so that a picture too large
// to decode (a small file may claim 60000x60000 pixels) is refused before
// the decoder allocates for it.
#pragma once

#include <string>

namespace kc {

// Pictures wider or taller than this are not decoded.
inline constexpr int kMaxPictureSide = 4096;

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The size a PNG, JPEG, GIF or BMP file gives in its header; false with the
// reason in `why` when the file is none of these or its header is cut short.
bool read_picture_size(const std::string& file, PictureSize& size, std::string& why);

// Why the picture must not be decoded, or empty when it may be (its size
// then in `size`).
std::string picture_refusal(const std::string& file, PictureSize& size);
std::string picture_refusal(const std::string& file);

}  // namespace kc
