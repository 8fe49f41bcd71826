// A picture decoded straight to the size it is drawn at.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/sdl/picture_size.h"

namespace kc {

// The picture in `file`, whose header gives `size`, scaled (bilinear, pixel
// centres aligned) to w x h: a 32-bit surface with alpha; null with SDL's
// error set when it cannot be read. A PNG is scaled row by row as it is decoded, so that its full-size
// pixels (8 MB for a 1920x1080 background) never exist at once; any other
// picture is decoded whole, then scaled.
SDL_Surface* decode_picture(const std::string& file, PictureSize size, int w, int h);
// One texture of a picture, and where it lies in it.
struct PicturePart {
    SDL_Texture* texture = nullptr;
    SDL_Rect at{};
};

// The parts of a w x h picture that show (platform/sdl/picture_parts.h),
// learnt at its first decoding and kept to spare the next ones the work.
struct PictureShape {
    bool known = false;
    bool opaque = false;          // every pixel: drawn without blending
    std::vector<SDL_Rect> parts;  // none: every pixel is clear
};

// A decoded picture's textures, one for each part of `shape` (learnt from
// the picture unless known; a given shape's `opaque` is set when every
// pixel turns out to be). With `split` false (a picture drawn scaled,
// whose parts would meet at seams) its one part is the bounding box. The
// surface stays the caller's; false with SDL's error set when a texture
// cannot be made.
bool picture_textures_of(SDL_Renderer* renderer, SDL_Surface* picture, bool split, PictureShape& shape,
                         std::vector<PicturePart>& parts);
// The same straight from the file: a PNG's scaled rows go in by bands, so
// that only the textures hold the picture, after a first reading that
// learns its shape when it is not known.
bool load_picture(SDL_Renderer* renderer, const std::string& file, PictureSize size, int w, int h, bool split,
                  PictureShape& shape, std::vector<PicturePart>& parts);
void destroy_parts(std::vector<PicturePart>& parts);

}  // namespace kc
