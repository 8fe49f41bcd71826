// A picture decoded straight to the size it is drawn at.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/sdl/picture_size.h"

namespace kc {

// The picture in `file`, whose header gives `size`, scaled (bilinear, pixel
// centres aligned) to w x h: a 32-bit surface with alpha; null with SDL's
// error set when it cannot be read. A PNG is scaled row by row as it is decoded, so that its full-size
// pixels (8 MB for a 1920x1080 background) never exist at once; any other
// picture is decoded whole, then scaled.
SDL_Surface* decode_picture(const std::string& file, PictureSize size, int w, int h);
// A decoded picture's texture; `opaque` tells whether every pixel is (such a
// texture is drawn without blending). The surface stays the caller's.
SDL_Texture* picture_texture_of(SDL_Renderer* renderer, SDL_Surface* picture, bool* opaque = nullptr);
// The same straight into a texture of `renderer`: a PNG's scaled rows go in
// by bands, so that only the texture holds the whole picture. `opaque`
// tells whether every pixel is: such a texture is drawn without blending.
SDL_Texture* load_picture(SDL_Renderer* renderer, const std::string& file, PictureSize size, int w, int h,
                          bool* opaque = nullptr);

}  // namespace kc
