/*
 * Shows the earned stickers page by page over the menu. open() refills every place from the saved
 * counts before it shows the screen, so the book is current at each opening, and turn_to() then
 * shows one page and the arrows that lead somewhere. The scene's pages and places must match
 * sticker_pages() in number and order.
 */
#include "app/lessons/sticker_book.h"

#include <algorithm>

#include "app/lessons/stickers.h"
#include "platform/engine.h"
#include "platform/settings.h"

namespace kc {

void stickerBook::start() {
    if (!settings::games.on(ctx())) node().hide();
}

void stickerBook::tick() {
    if (screen->shown() && ctx().is_android() && ctx().back_key_held()) close();
}

void stickerBook::open() {
    // Asked again at each press, since start() looked at the setting only once.
    if (!settings::games.on(ctx())) return;
    const auto& book = sticker_pages();
    // The list has 21 pages, so the scene needs 84 places. Page index 2, place 1 is sticker 2 * 4
    // + 1 = 9.
    if (pages.length() != int(book.size()) || stickers.length() != pages.length() * sticker_places)
        throw Stop("the book has " + std::to_string(pages.length()) + " pages and " +
                   std::to_string(stickers.length()) + " places for " + std::to_string(book.size()) + " levels");
    for (std::size_t p = 0; p < book.size(); ++p) {
        int earned = stickers_earned(ctx().prefs(), book[p]);
        for (int k = 0; k < sticker_places; ++k) {
            Node& place = stickers[int(p) * sticker_places + k];
            if (k < earned) place.show();
            else place.hide();
        }
    }
    screen->show();
    // Must follow show(), because turn_to() does nothing while the screen is hidden.
    turn_to(0);
}

void stickerBook::close() { screen->hide(); }

void stickerBook::turn_to(int page) {
    if (!screen->shown()) return;
    // A step past either end stays on the end page.
    page_ = std::clamp(page, 0, pages.length() - 1);
    for (int p = 0; p < pages.length(); ++p) {
        if (p == page_) pages[p].show();
        else pages[p].hide();
    }
    if (page_ > 0) prevPage->show();
    else prevPage->hide();
    if (page_ + 1 < pages.length()) nextPage->show();
    else nextPage->hide();
}

void stickerBook::register_class(ClassRegistry& classes) {
    classes.add(ClassBuilder<stickerBook>("stickerBook")
                    .field("screen", &stickerBook::screen)
                    .field("pages", &stickerBook::pages)
                    .field("stickers", &stickerBook::stickers)
                    .field("prevPage", &stickerBook::prevPage)
                    .field("nextPage", &stickerBook::nextPage)
                    .op("open", &stickerBook::open)
                    .op("close", &stickerBook::close)
                    .op("next_page", &stickerBook::next_page)
                    .op("prev_page", &stickerBook::prev_page)
                    .build());
}

void register_sticker_book(ClassRegistry& classes) { stickerBook::register_class(classes); }

}  // namespace kc
