// The sticker book: a screen reached from the menu's book button, a page for
// each level with a game, each page showing the stickers earned in that
// level's game and empty places for the rest.
#pragma once

#include "platform/controller.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace kc {

class stickerBook : public Controller {
public:
    Ref<Node> screen;         // the book, drawn over the menu
    RefArray<Node> pages;     // one for each of sticker_pages(), in its order
    RefArray<Node> stickers;  // place k of page p at p * sticker_places + k
    Ref<Node> prevPage, nextPage;

    // The book's button is on the menu, hidden while the games are off.
    void start() override;
    // The Android back key closes the book.
    static constexpr bool pure_tick = true;
    void tick() override;
    void open();
    void close();
    void next_page() { turn_to(page_ + 1); }
    void prev_page() { turn_to(page_ - 1); }
    int page() const { return page_; }

    static void register_class(ClassRegistry& classes);

private:
    void turn_to(int page);

    int page_ = 0;
};

}  // namespace kc
