/*
 * Turns the rows of the lesson table into working card lessons. Small functions build each profile
 * in layers: a base with one selector per card, then changes to skins, loop bounds, button names
 * or narration. The table is expanded three times: into each class's profile(), into the level
 * rows that carry its statics and its settle function, and into registration, where the profile's
 * selectors become named operations. A profile is built on the first call of profile() and shared
 * from then on, so all three see the same data.
 */
#include "app/lessons/carousel_lessons.h"

#include <array>
#include <initializer_list>

#include "app/lessons/lesson_table.h"
#include "app/lessons/lessons.h"
#include "platform/engine.h"

namespace kc {

namespace {

constexpr std::array<const char*, 12> kNumberNames = {"one",   "two",   "three", "four", "five",   "six",
                                                      "seven", "eight", "nine",  "ten",  "eleven", "tewlve"};

Buttons buttons_at(int card, int cards) {
    if (card == 0) return Buttons::first;
    return card == cards - 1 ? Buttons::last : Buttons::middle;
}

// A carousel of `cards` cards with skin cycle `cycle`, one selector per card
// named from `names`, each writing card j and skin counter j mod cycle.
template <class Names>
CarouselProfile carousel(int cards, std::int32_t cycle, const Names& names) {
    // prev_wrap is cycle - 1 so that prev walks the same skins as next in reverse: with a cycle of
    // 3, next goes 0, 1, 2, 0 and prev goes from 0 to 2.
    CarouselProfile p;
    p.cards = cards;
    p.next_cycle = cycle;
    p.prev_wrap = cycle - 1;
    // `names` must hold at least `cards` entries. With 10 cards and a cycle of 3, j = 9 gives the
    // selector "ten", skin 0 and the last-card buttons.
    for (int j = 0; j < cards; ++j)
        p.selectors.push_back({names[static_cast<std::size_t>(j)], j, j % cycle, buttons_at(j, cards)});
    return p;
}

CarouselProfile numbered(int cards, std::int32_t cycle) { return carousel(cards, cycle, kNumberNames); }

CarouselProfile ten_cards() { return numbered(10, 3); }

CarouselProfile with_back(CarouselProfile p, bool on_back_key = false) {
    p.has_back = true;
    p.back_key_stop = on_back_key;
    return p;
}

// Overwrites selector skins from the first one on. A shorter list leaves the remaining selectors
// at j mod cycle; a longer one would index past the selectors.
CarouselProfile with_skins(CarouselProfile p, std::initializer_list<std::int32_t> skins) {
    std::size_t j = 0;
    for (std::int32_t skin : skins) p.selectors[j++].skin = skin;
    return p;
}

CarouselProfile over_whole_arrays(CarouselProfile p) {
    p.stop_bound = LoopBound::whole_array;
    p.hide_bound = LoopBound::whole_array;
    return p;
}

// All three widgets follow the skin counter, so the selector for card 4 shows picture 1 of each
// array (4 mod 3), not picture 4.
CarouselProfile fruits() {
    CarouselProfile p = ten_cards();
    p.z = p.x = p.y = SkinSource::counter;
    return p;
}

CarouselProfile vegetables() {
    CarouselProfile p = ten_cards();
    p.z = SkinSource::counter;
    return p;
}

CarouselProfile level3_cards() {
    CarouselProfile p = with_back(numbered(10, 5), true);
    p.next_button = "nextt";
    p.prev_button = "previous";
    return p;
}

// Five cards whose skin counter counts to five in next but wraps to 2 in prev.
CarouselProfile five_senses(std::initializer_list<std::int32_t> skins) {
    CarouselProfile p = with_skins(numbered(5, 5), skins);
    p.prev_wrap = 2;
    return p;
}

// An empty narration name makes add_fields bind no narration array and show_card skip both
// stopping and playing. Without menu_resets the card survives a return to the menu, though a
// restart still zeroes it.
CarouselProfile silent_senses() {
    CarouselProfile p = five_senses({0, 1, 2, 0, 1});
    p.narration.clear();
    p.menu_resets = false;
    return p;
}

// Seven days stepped with a cycle of seven; the selectors write j mod 3, and
// three more selectors show cards 7-9 over ten panels without narration.
CarouselProfile week() {
    CarouselProfile p = numbered(7, 7);
    p.stop_bound = LoopBound::whole_array;
    for (auto& s : p.selectors) s.skin = s.card % 3;
    // The bound of 10 makes these selectors hide panels 7-9 too, which the lesson's own bound of 7
    // cards would not reach. For example, j = 7 becomes "eight" with skin 1.
    for (int j = 7; j < 10; ++j)
        p.selectors.push_back(
            {kNumberNames[static_cast<std::size_t>(j)], j, j % 3, j == 9 ? Buttons::last : Buttons::middle, false, 10});
    return p;
}

// Cards 10 and 11 would get skins 1 and 2 from the cycle of 3; both are set to 0, the skin card 9
// already has.
CarouselProfile months() {
    CarouselProfile p = numbered(12, 3);
    p.selectors[10].skin = 0;
    p.selectors[11].skin = 0;
    return p;
}

CarouselProfile letters() {
    static constexpr std::array<const char*, 26> names = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                          "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                          "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // Only z still follows the card: "F" is card 5 with skin 5 mod 4 = 1, so it shows bg 5 with
    // back 1 and cross 1.
    CarouselProfile p = with_back(carousel(26, 4, names), true);
    p.x = p.y = SkinSource::counter;
    p.narration = "Alifaudio";
    return p;
}

template <class T>
void add_lesson(ClassRegistry& classes, const std::string& name) {
    const CarouselProfile& p = T::profile();
    ClassBuilder<T> b(name);
    T::add_fields(b);
    for (const CardSelector& s : p.selectors) b.op(s.name, [s](T& lesson) { lesson.select(s); });
    b.op("next", &T::next).op("prev", &T::prev);
    if (p.has_back) b.op("Back", &T::Back);
    // The position lives in class statics, which outlast any one instance, so it has to be zeroed
    // explicitly. The same function serves the restart and, where the profile asks for it, the
    // menu's return.
    auto first_card = [] {
        T::card() = 0;
        T::skin() = 0;
    };
    b.on_restart(first_card);
    if (p.menu_resets) b.hook(menu_return_hook, first_card);
    classes.add(b.build());
}

// The cast relies on `name` being the registered name of T, which holds because both come from the
// same table row. Inactive instances are skipped.
template <class T>
void settle_first_card(Engine& engine, const char* name) {
    for (Controller* c : engine.find_all(name)) {
        if (!c->node().active()) continue;
        auto* lesson = static_cast<T*>(c);
        engine.guarded(name, "tick", [lesson] { lesson->settle_first_card(); });
    }
}

}  // namespace

#define KC_LESSON(LEVEL, SCREEN, INTRO, PANELS, NAME, CAROUSEL, CARD, SKIN, ...) \
    const CarouselProfile& NAME::profile() {                                     \
        static const CarouselProfile profile = __VA_ARGS__;                      \
        return profile;                                                          \
    }
#include "app/lessons/lesson_table.def"

// Rows keep the order of the table, and findItGame::register_class reads them at level - 1, so
// that order matters. A level without a card lesson has null pointers for its statics, profile and
// settle function.
const std::vector<LevelRow>& level_table() {
    static const std::vector<LevelRow> rows = {
#define KC_LEVEL(LEVEL, SCREEN, INTRO) {LEVEL, #SCREEN, INTRO, "", "", "", "", "", nullptr, nullptr, nullptr, nullptr},
#define KC_LESSON(LEVEL, SCREEN, INTRO, PANELS, NAME, CAROUSEL, CARD, SKIN, ...) \
    {LEVEL,                                                                      \
     #SCREEN,                                                                    \
     INTRO,                                                                      \
     #PANELS,                                                                    \
     #NAME,                                                                      \
     #CAROUSEL,                                                                  \
     #CARD,                                                                      \
     #SKIN,                                                                      \
     &NAME::CARD,                                                                \
     &NAME::SKIN,                                                                \
     &NAME::profile(),                                                           \
     [](Engine& engine) { settle_first_card<NAME>(engine, #NAME); }},
#include "app/lessons/lesson_table.def"
    };
    return rows;
}

void register_carousel_lessons(ClassRegistry& classes) {
#define KC_LESSON(LEVEL, SCREEN, INTRO, PANELS, NAME, ...) add_lesson<NAME>(classes, #NAME);
#include "app/lessons/lesson_table.def"
}

}  // namespace kc
