// Every carousel lesson's position (current card and skin counter), by
// lesson class name. The lessons join the table when they are registered;
// the menu's return to the menu looks them up to put them back to card 0.
#pragma once

#include <cstdint>
#include <string>

namespace kc {

struct LessonPosition {
    std::int32_t* card = nullptr;
    std::int32_t* skin = nullptr;
};

void add_lesson_position(const std::string& lesson, LessonPosition position);
// Null when no lesson of that name has joined.
const LessonPosition* find_lesson_position(const std::string& lesson);

}  // namespace kc
