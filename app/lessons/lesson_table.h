// The rows of lesson_table.def as data: what the menu, the tests and the
// lesson dump read of each level and the lesson it carries.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/lessons/carousel.h"
#include "platform/registry.h"

namespace kc {

class Engine;

struct LevelRow {
    int level = 0;
    std::string_view screen;  // the menu's field for the level's screen node
    int intro = -1;           // index into the menu's introSounds; -1: none
    std::string_view panels;  // the menu's field for the lesson's card panels; empty: none

    // The carousel lesson the level carries; an empty name: none.
    std::string_view lesson;
    std::string_view carousel;  // Carousel, or LetterCarousel for the letter lessons
    std::string_view card_static, skin_static;
    std::int32_t* card = nullptr;
    std::int32_t* skin = nullptr;
    const CarouselProfile* profile = nullptr;
    // Runs the card-0 step of the lesson's tick on its objects whose node is
    // active, each through the call boundary.
    void (*settle_first_card)(Engine& engine) = nullptr;

    bool has_lesson() const { return !lesson.empty(); }
    bool letters() const { return carousel == "LetterCarousel"; }
};

inline constexpr int level_count = 0
#define KC_LEVEL(...) +1
#define KC_LESSON(...) +1
#include "app/lessons/lesson_table.def"
    ;

// In level order: row k is level k + 1.
const std::vector<LevelRow>& level_table();

// The class-wide step that the menu's return runs on every class that has
// one: each lesson the menu resets goes back to its first card.
inline constexpr const char* menu_return_hook = "menu_return";

}  // namespace kc
