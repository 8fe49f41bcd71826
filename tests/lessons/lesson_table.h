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
    const char* skins;  // the skin counter each selector writes, one digit (or letter past 9) each
    int next_cycle;     // next takes the skin counter from next_cycle - 1 back to 0
    int prev_wrap;      // prev takes it from 0 to this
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
        static const char* numbers[] = {"one", "two", "three", "four", "five", "six",
                                        "seven", "eight", "nine", "ten", "eleven", "tewlve"};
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
        {"animals", &animals::nextIndex5, &animals::spriteCounter5, 10, 10, "0120120120", 3, 2, "ccc", "b", "b1", "oneaudio", false, false, false, false, true},
        {"birdsviews", &birdsviews::nextIndex8, &birdsviews::spriteCounter8, 10, 10, "0120120120", 3, 2, "ccc", "b", "b1", "oneaudio", false, false, true, false, true},
        {"colorsViewr", &colorsViewr::nextIndex5, &colorsViewr::spriteCounter5, 10, 10, "0120120120", 3, 2, "ccc", "b", "b1", "oneaudio", false, false, false, false, true},
        {"comparisons", &comparisons::nextIndex5, &comparisons::spriteCounter5, 10, 10, "0120120120", 3, 2, "ccc", "b", "b1", "oneaudio", false, false, true, true, true},
        {"familyView", &familyView::nextIndex8, &familyView::spriteCounter8, 10, 10, "0120120120", 3, 2, "ccc", "b", "b1", "oneaudio", false, false, true, false, true},
        {"fruilsLevel", &fruilsLevel::nextIndex2, &fruilsLevel::spriteCounter2, 10, 10, "0120120120", 3, 2, "sss", "b", "b1", "oneaudio", false, false, false, false, true},
        {"kitchenViewr", &kitchenViewr::nextIndex5, &kitchenViewr::spriteCounter5, 10, 10, "0120120120", 3, 2, "ccc", "b", "b1", "oneaudio", false, false, false, false, true},
        {"OccupatinVier", &OccupatinVier::nextIndex5, &OccupatinVier::spriteCounter5, 10, 10, "0120120120", 3, 2, "ccc", "b", "b1", "oneaudio", false, false, false, false, true},
        {"shapesViewrs", &shapesViewrs::nextIndex5, &shapesViewrs::spriteCounter5, 10, 10, "0120120120", 3, 2, "ccc", "b", "b1", "oneaudio", false, false, false, false, true},
        {"sportsviewr", &sportsviewr::nextIndex9, &sportsviewr::spriteCounter9, 10, 10, "0120120120", 3, 2, "ccc", "b", "b1", "oneaudio", false, false, false, false, true},
        {"veges", &veges::nextIndex5, &veges::spriteCounter5, 10, 10, "0120120120", 3, 2, "scc", "b", "b1", "oneaudio", false, false, false, false, true},
        {"vehiclesViewr", &vehiclesViewr::nextIndex5, &vehiclesViewr::spriteCounter5, 10, 10, "0120120120", 3, 2, "ccc", "b", "b1", "oneaudio", false, false, false, false, true},
        {"wildanimas", &wildanimas::nextIndex5, &wildanimas::spriteCounter5, 10, 10, "0120120120", 3, 2, "ccc", "b", "b1", "oneaudio", false, false, false, false, true},
        {"level3", &level3::nextIndex1, &level3::spriteCounter1, 10, 10, "0123401234", 5, 4, "ccc", "nextt", "previous", "oneaudio", false, false, true, true, true},
        {"seasons", &seasons::nextIndex5, &seasons::spriteCounter5, 4, 4, "0120", 3, 2, "ccc", "b", "b1", "oneaudio", true, true, true, false, true},
        {"senses", &senses::nextIndex5, &senses::spriteCounter5, 5, 5, "01200", 5, 2, "ccc", "b", "b1", "oneaudio", true, true, false, false, true},
        {"senseScript", &senseScript::nextIndex5, &senseScript::spriteCounter5, 5, 5, "01201", 5, 2, "ccc", "b", "b1", "", false, false, false, false, false},
        {"WeekDaysView", &WeekDaysView::nextIndex9, &WeekDaysView::spriteCounter9, 7, 10, "0120120120", 7, 6, "ccc", "b", "b1", "oneaudio", true, false, false, false, true},
        {"monthsViewr", &monthsViewr::nextIndex9, &monthsViewr::spriteCounter9, 12, 12, "012012012000", 3, 2, "ccc", "b", "b1", "oneaudio", false, false, false, false, true},
        {"level2", &level2::nextIndex, &level2::spriteCounter, 26, 26, "01230123012301230123012301", 4, 3, "css", "b", "b1", "Alifaudio", false, false, true, true, true},
        {"spellWithAlphabets", &spellWithAlphabets::nextIndex, &spellWithAlphabets::spriteCounter, 26, 26, "01230123012301230123012301", 4, 3, "css", "b", "b1", "Alifaudio", false, false, true, true, true},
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
