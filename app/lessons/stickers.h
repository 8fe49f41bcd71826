// The sticker book's pages: one for each level with a game, in level order,
// each kept as one setting that counts the stickers earned there.
#pragma once

#include <vector>

#include "platform/settings.h"

namespace kc {

// Places on a page; more rounds than that fill no more of it.
inline constexpr int sticker_places = 4;

struct StickerPage {
    int level;
    const settings::Setting<int>* count;  // stickers earned, 0 to sticker_places
};

const std::vector<StickerPage>& sticker_pages();
// The page of a level, or nullptr for a level without a game.
const StickerPage* sticker_page(int level);
// The stickers earned on a page as the book shows them: within its places
// whatever the store holds.
int stickers_earned(const PrefStore& prefs, const StickerPage& page);
// Which of a deck of `cards` cards is the sticker of place `place`: the
// places spread over the deck.
inline int sticker_card(int place, int cards) { return place * cards / sticker_places; }

}  // namespace kc
