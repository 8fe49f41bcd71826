/*
 * Keeps the table that ties a level to its saved sticker count, and reads that count within the
 * page's bounds.
 */
#include "app/lessons/stickers.h"

#include <algorithm>

namespace kc {

const std::vector<StickerPage>& sticker_pages() {
    // Levels 20 and 22 have no entry, so a page's index is not its level less one: level 21 is at
    // index 19. The list is built once and lives on, which keeps the pointers from sticker_page()
    // valid.
    static const std::vector<StickerPage> pages = {
        {1, &settings::stickers1},   {2, &settings::stickers2},   {3, &settings::stickers3},
        {4, &settings::stickers4},   {5, &settings::stickers5},   {6, &settings::stickers6},
        {7, &settings::stickers7},   {8, &settings::stickers8},   {9, &settings::stickers9},
        {10, &settings::stickers10}, {11, &settings::stickers11}, {12, &settings::stickers12},
        {13, &settings::stickers13}, {14, &settings::stickers14}, {15, &settings::stickers15},
        {16, &settings::stickers16}, {17, &settings::stickers17}, {18, &settings::stickers18},
        {19, &settings::stickers19}, {21, &settings::stickers21}, {23, &settings::stickers23},
    };
    return pages;
}

const StickerPage* sticker_page(int level) {
    for (const StickerPage& page : sticker_pages())
        if (page.level == level) return &page;
    return nullptr;
}

int stickers_earned(const PrefStore& prefs, const StickerPage& page) {
    // A stored 7 reads as 4 and a stored -2 as 0; the store itself is left alone.
    return std::clamp(page.count->read(prefs), 0, sticker_places);
}

}  // namespace kc
