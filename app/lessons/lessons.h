#pragma once

#include "platform/registry.h"

namespace kc {

void register_lessons(ClassRegistry& classes);

void register_carousel_lessons(ClassRegistry& classes);  // every card lesson
void register_letter_board(ClassRegistry& classes);      // letter_board.cpp

}  // namespace kc
