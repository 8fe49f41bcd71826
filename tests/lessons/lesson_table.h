// What each card lesson is, written out lesson by lesson for the tests to
// check the carousel against.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/lessons/carousel_lessons.h"

namespace kc::testkit {

struct LessonCase {
    const char* name;
    std::int32_t* card;
    std::int32_t* skin;
    int cards;
    int selector_count;
    const char* skins;    // the skin counter each selector writes, one digit (or letter past 9) each
    int next_cycle;       // next takes the skin counter from next_cycle - 1 back to 0
    int prev_wrap;        // prev takes it from 0 to this
    const char* sources;  // skin source of z, x, y: 'c' the card, 's' the skin counter
    const char* next_button;
    const char* prev_button;
    const char* narration;  // "" for a silent lesson
    bool whole_stop;        // the stop loop covers the whole narration array
    bool whole_hide;        // the hide loop covers the whole panel array
    bool back;
    bool back_key;
    bool menu_resets;

    bool letters() const { return std::string(narration) == "Alifaudio"; }
    bool voiced() const { return *narration != '\0'; }
    std::string selector(int j) const {
        static const char* numbers[] = {"one",   "two",   "three", "four", "five",   "six",
                                        "seven", "eight", "nine",  "ten",  "eleven", "tewlve"};
        return letters() ? std::string(1, static_cast<char>('A' + j)) : numbers[j];
    }
    int skin_of(int j) const { return skins[j] - '0'; }
    // Panels and pictures enough for every selector to show its card.
    int full_length() const { return std::max(cards, selector_count); }
    std::string node(const char* field) const { return std::string("L/") + field; }
};

// clang-format off
inline const std::vector<LessonCase>& lesson_cases() {
    static const std::vector<LessonCase> cases = {
        {.name = "animals", .card = &animals::nextIndex5, .skin = &animals::spriteCounter5,
         .cards = 10, .selector_count = 10, .skins = "0120120120", .next_cycle = 3, .prev_wrap = 2,
         .sources = "ccc", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = false, .whole_hide = false, .back = false, .back_key = false, .menu_resets = true},
        {.name = "birdsviews", .card = &birdsviews::nextIndex8, .skin = &birdsviews::spriteCounter8,
         .cards = 10, .selector_count = 10, .skins = "0120120120", .next_cycle = 3, .prev_wrap = 2,
         .sources = "ccc", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = false, .whole_hide = false, .back = true, .back_key = false, .menu_resets = true},
        {.name = "colorsViewr", .card = &colorsViewr::nextIndex5, .skin = &colorsViewr::spriteCounter5,
         .cards = 10, .selector_count = 10, .skins = "0120120120", .next_cycle = 3, .prev_wrap = 2,
         .sources = "ccc", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = false, .whole_hide = false, .back = false, .back_key = false, .menu_resets = true},
        {.name = "comparisons", .card = &comparisons::nextIndex5, .skin = &comparisons::spriteCounter5,
         .cards = 10, .selector_count = 10, .skins = "0120120120", .next_cycle = 3, .prev_wrap = 2,
         .sources = "ccc", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = false, .whole_hide = false, .back = true, .back_key = true, .menu_resets = true},
        {.name = "familyView", .card = &familyView::nextIndex8, .skin = &familyView::spriteCounter8,
         .cards = 10, .selector_count = 10, .skins = "0120120120", .next_cycle = 3, .prev_wrap = 2,
         .sources = "ccc", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = false, .whole_hide = false, .back = true, .back_key = false, .menu_resets = true},
        {.name = "fruilsLevel", .card = &fruilsLevel::nextIndex2, .skin = &fruilsLevel::spriteCounter2,
         .cards = 10, .selector_count = 10, .skins = "0120120120", .next_cycle = 3, .prev_wrap = 2,
         .sources = "sss", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = false, .whole_hide = false, .back = false, .back_key = false, .menu_resets = true},
        {.name = "kitchenViewr", .card = &kitchenViewr::nextIndex5, .skin = &kitchenViewr::spriteCounter5,
         .cards = 10, .selector_count = 10, .skins = "0120120120", .next_cycle = 3, .prev_wrap = 2,
         .sources = "ccc", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = false, .whole_hide = false, .back = false, .back_key = false, .menu_resets = true},
        {.name = "OccupatinVier", .card = &OccupatinVier::nextIndex5, .skin = &OccupatinVier::spriteCounter5,
         .cards = 10, .selector_count = 10, .skins = "0120120120", .next_cycle = 3, .prev_wrap = 2,
         .sources = "ccc", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = false, .whole_hide = false, .back = false, .back_key = false, .menu_resets = true},
        {.name = "shapesViewrs", .card = &shapesViewrs::nextIndex5, .skin = &shapesViewrs::spriteCounter5,
         .cards = 10, .selector_count = 10, .skins = "0120120120", .next_cycle = 3, .prev_wrap = 2,
         .sources = "ccc", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = false, .whole_hide = false, .back = false, .back_key = false, .menu_resets = true},
        {.name = "sportsviewr", .card = &sportsviewr::nextIndex9, .skin = &sportsviewr::spriteCounter9,
         .cards = 10, .selector_count = 10, .skins = "0120120120", .next_cycle = 3, .prev_wrap = 2,
         .sources = "ccc", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = false, .whole_hide = false, .back = false, .back_key = false, .menu_resets = true},
        {.name = "veges", .card = &veges::nextIndex5, .skin = &veges::spriteCounter5,
         .cards = 10, .selector_count = 10, .skins = "0120120120", .next_cycle = 3, .prev_wrap = 2,
         .sources = "scc", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = false, .whole_hide = false, .back = false, .back_key = false, .menu_resets = true},
        {.name = "vehiclesViewr", .card = &vehiclesViewr::nextIndex5, .skin = &vehiclesViewr::spriteCounter5,
         .cards = 10, .selector_count = 10, .skins = "0120120120", .next_cycle = 3, .prev_wrap = 2,
         .sources = "ccc", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = false, .whole_hide = false, .back = false, .back_key = false, .menu_resets = true},
        {.name = "wildanimas", .card = &wildanimas::nextIndex5, .skin = &wildanimas::spriteCounter5,
         .cards = 10, .selector_count = 10, .skins = "0120120120", .next_cycle = 3, .prev_wrap = 2,
         .sources = "ccc", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = false, .whole_hide = false, .back = false, .back_key = false, .menu_resets = true},
        {.name = "level3", .card = &level3::nextIndex1, .skin = &level3::spriteCounter1,
         .cards = 10, .selector_count = 10, .skins = "0123401234", .next_cycle = 5, .prev_wrap = 4,
         .sources = "ccc", .next_button = "nextt", .prev_button = "previous", .narration = "oneaudio",
         .whole_stop = false, .whole_hide = false, .back = true, .back_key = true, .menu_resets = true},
        {.name = "seasons", .card = &seasons::nextIndex5, .skin = &seasons::spriteCounter5,
         .cards = 4, .selector_count = 4, .skins = "0120", .next_cycle = 3, .prev_wrap = 2,
         .sources = "ccc", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = true, .whole_hide = true, .back = true, .back_key = false, .menu_resets = true},
        {.name = "senses", .card = &senses::nextIndex5, .skin = &senses::spriteCounter5,
         .cards = 5, .selector_count = 5, .skins = "01200", .next_cycle = 5, .prev_wrap = 2,
         .sources = "ccc", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = true, .whole_hide = true, .back = false, .back_key = false, .menu_resets = true},
        {.name = "senseScript", .card = &senseScript::nextIndex5, .skin = &senseScript::spriteCounter5,
         .cards = 5, .selector_count = 5, .skins = "01201", .next_cycle = 5, .prev_wrap = 2,
         .sources = "ccc", .next_button = "b", .prev_button = "b1", .narration = "",
         .whole_stop = false, .whole_hide = false, .back = false, .back_key = false, .menu_resets = false},
        {.name = "WeekDaysView", .card = &WeekDaysView::nextIndex9, .skin = &WeekDaysView::spriteCounter9,
         .cards = 7, .selector_count = 10, .skins = "0120120120", .next_cycle = 7, .prev_wrap = 6,
         .sources = "ccc", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = true, .whole_hide = false, .back = false, .back_key = false, .menu_resets = true},
        {.name = "monthsViewr", .card = &monthsViewr::nextIndex9, .skin = &monthsViewr::spriteCounter9,
         .cards = 12, .selector_count = 12, .skins = "012012012000", .next_cycle = 3, .prev_wrap = 2,
         .sources = "ccc", .next_button = "b", .prev_button = "b1", .narration = "oneaudio",
         .whole_stop = false, .whole_hide = false, .back = false, .back_key = false, .menu_resets = true},
        {.name = "level2", .card = &level2::nextIndex, .skin = &level2::spriteCounter,
         .cards = 26, .selector_count = 26, .skins = "01230123012301230123012301", .next_cycle = 4, .prev_wrap = 3,
         .sources = "css", .next_button = "b", .prev_button = "b1", .narration = "Alifaudio",
         .whole_stop = false, .whole_hide = false, .back = true, .back_key = true, .menu_resets = true},
        {.name = "spellWithAlphabets", .card = &spellWithAlphabets::nextIndex, .skin = &spellWithAlphabets::spriteCounter,
         .cards = 26, .selector_count = 26, .skins = "01230123012301230123012301", .next_cycle = 4, .prev_wrap = 3,
         .sources = "css", .next_button = "b", .prev_button = "b1", .narration = "Alifaudio",
         .whole_stop = false, .whole_hide = false, .back = true, .back_key = true, .menu_resets = true},
    };
    return cases;
}
// clang-format on

inline const LessonCase& lesson_case(const std::string& name) {
    for (const auto& c : lesson_cases())
        if (name == c.name) return c;
    throw std::logic_error("no lesson case " + name);
}

}  // namespace kc::testkit
