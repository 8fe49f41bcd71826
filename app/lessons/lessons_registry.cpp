/*
 * Adds the card lessons, letter board, game and sticker book to one registry.
 */
#include "app/lessons/lessons.h"

namespace kc {

void register_lessons(ClassRegistry& classes) {
    register_carousel_lessons(classes);
    register_letter_board(classes);
    register_find_it_game(classes);
    register_sticker_book(classes);
}

}  // namespace kc
