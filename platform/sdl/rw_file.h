// SDL's view of a content file, opened only when it is a plain file (a FIFO
// in a picture's, a sound's or a font's place would block the window).
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

namespace kc {

// Null with why in `why` (and in SDL_GetError) when the file is not a
// plain file, cannot be opened, or is larger than `limit` bytes.
SDL_RWops* open_content_rw(const std::string& file, std::string* why, std::size_t limit = SIZE_MAX);

}  // namespace kc
