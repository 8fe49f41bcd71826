// The parts of a picture that show: a card's frame is a border around a
// clear middle, and most pictures have clear margins. A texture for each
// part holds what is drawn and none of what is not.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace kc {

// Where one row of a picture has pixels that are not clear: from x0 to x1,
// less its widest clear run between, gap0 to gap1, when that is wide enough
// to leave out (else gap0 == gap1). x0 == x1 for a clear row.
struct RowInk {
    int x0 = 0, x1 = 0;
    int gap0 = 0, gap1 = 0;
};

// A row of 32-bit pixels whose alpha is `alpha_mask`.
RowInk row_ink(const std::uint32_t* row, int width, std::uint32_t alpha_mask);

// The rectangles of a width x rows.size() picture that hold all its pixels
// that are not clear: the bounding box, or, where its middle is clear for
// many rows on end, the bands above, below and beside that middle. Empty
// when every pixel is clear; the whole picture when nothing is left out.
std::vector<SDL_Rect> shown_parts(const std::vector<RowInk>& rows, int width);

}  // namespace kc
