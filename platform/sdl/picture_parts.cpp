#include "platform/sdl/picture_parts.h"

#include <algorithm>

namespace kc {

namespace {

// The narrowest clear run, across or down, worth a texture less: narrower
// ones cost more textures than the pixels they leave out.
int least_gap(int width) { return std::max(8, width / 8); }

// More parts than this are drawn as their bounding box: each is a texture
// to bind and a copy to draw.
constexpr std::size_t kMostParts = 8;

// Rows in a row, each with its ink from x0 to x1 less the clear gap0..gap1
// that all of them share (none when gap0 == gap1).
struct Band {
    int y0, y1, x0, x1, gap0, gap1;
    bool hollow() const { return gap1 > gap0; }
};

std::vector<Band> bands_of(const std::vector<RowInk>& rows, int width) {
    std::vector<Band> bands;
    for (int y = 0; y < int(rows.size()); ++y) {
        const RowInk& r = rows[std::size_t(y)];
        if (r.x1 <= r.x0) continue;
        const bool hollow = r.gap1 > r.gap0;
        if (!bands.empty() && bands.back().y1 == y && bands.back().hollow() == hollow) {
            Band& b = bands.back();
            // rows whose clear middles differ much start a band of their own,
            // not to narrow the middle left out of every row above them
            const int gap0 = std::max(b.gap0, r.gap0), gap1 = std::min(b.gap1, r.gap1);
            const int widest = std::max(b.gap1 - b.gap0, r.gap1 - r.gap0);
            if (!hollow || (gap1 - gap0 >= least_gap(width) && 4 * (gap1 - gap0) >= 3 * widest)) {
                b = Band{b.y0, y + 1, std::min(b.x0, r.x0), std::max(b.x1, r.x1), hollow ? gap0 : 0, hollow ? gap1 : 0};
                continue;
            }
        }
        bands.push_back(Band{y, y + 1, r.x0, r.x1, r.gap0, r.gap1});
    }
    // A hollow band of a few rows is not worth its two textures: it joins
    // the solid bands it touches.
    std::vector<Band> joined;
    for (Band b : bands) {
        if (b.hollow() && b.y1 - b.y0 < least_gap(width)) b.gap0 = b.gap1 = 0;
        if (!joined.empty() && !b.hollow() && !joined.back().hollow() && joined.back().y1 == b.y0) {
            Band& last = joined.back();
            last = Band{last.y0, b.y1, std::min(last.x0, b.x0), std::max(last.x1, b.x1), 0, 0};
        } else {
            joined.push_back(b);
        }
    }
    return joined;
}

long area(const SDL_Rect& r) { return long(r.w) * long(r.h); }

}  // namespace

RowInk row_ink(const std::uint32_t* row, int width, std::uint32_t alpha_mask) {
    RowInk ink;
    int x0 = 0;
    while (x0 < width && !(row[x0] & alpha_mask)) ++x0;
    if (x0 == width) return ink;
    int x1 = width;
    while (!(row[x1 - 1] & alpha_mask)) --x1;
    ink.x0 = x0;
    ink.x1 = x1;
    int widest0 = 0, widest1 = 0;
    for (int x = x0; x < x1;) {
        if (row[x] & alpha_mask) {
            ++x;
            continue;
        }
        const int start = x;
        while (!(row[x] & alpha_mask)) ++x;  // row[x1 - 1] has ink
        if (x - start > widest1 - widest0) widest0 = start, widest1 = x;
    }
    if (widest1 - widest0 >= least_gap(width)) ink.gap0 = widest0, ink.gap1 = widest1;
    return ink;
}

std::vector<SDL_Rect> shown_parts(const std::vector<RowInk>& rows, int width) {
    const int height = int(rows.size());
    const std::vector<Band> bands = bands_of(rows, width);
    if (bands.empty()) return {};
    SDL_Rect box{width, bands.front().y0, 0, bands.back().y1 - bands.front().y0};
    int right = 0;
    for (const Band& b : bands) box.x = std::min(box.x, b.x0), right = std::max(right, b.x1);
    box.w = right - box.x;
    std::vector<SDL_Rect> parts;
    long shown = 0;
    for (const Band& b : bands) {
        const int h = b.y1 - b.y0;
        if (b.hollow()) {
            parts.push_back(SDL_Rect{b.x0, b.y0, b.gap0 - b.x0, h});
            parts.push_back(SDL_Rect{b.gap1, b.y0, b.x1 - b.gap1, h});
        } else {
            parts.push_back(SDL_Rect{b.x0, b.y0, b.x1 - b.x0, h});
        }
    }
    for (const SDL_Rect& p : parts) shown += area(p);
    if (parts.size() > kMostParts || shown * 10 > area(box) * 9) parts = {box};
    if (area(parts.front()) == long(width) * height) return {SDL_Rect{0, 0, width, height}};
    return parts;
}

}  // namespace kc
