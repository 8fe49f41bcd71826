#pragma once

#include "platform/registry.h"

namespace kc {

void register_lessons(ClassRegistry& classes);

void register_carousel_lessons(ClassRegistry& classes);  // every card lesson
void register_letter_board(ClassRegistry& classes);      // letter_board.cpp
void register_find_it_game(ClassRegistry& classes);      // find_it_game.cpp
void register_sticker_book(ClassRegistry& classes);      // sticker_book.cpp

}  // namespace kc
