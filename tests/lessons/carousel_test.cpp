/*
 * Checks the card lessons by the exact lines they trace. A test takes a LessonCase, builds a
 * LessonRig over a scene with arrays of a chosen length, calls the lesson's operations by name and
 * compares the returned lines with lists put together by the helpers below, so the order of steps
 * counts as much as the steps. The card and skin counters are read through the case's pointers.
 * They point at statics that outlive a rig, so tests that work without one set or restart them
 * themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "app/lessons/lesson_table.h"
#include "tests/lessons/lesson_rig.h"
#include "tests/lessons/lesson_table.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

Lines only(const Lines& lines, const std::function<bool(const std::string&)>& keep) {
    Lines out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out), keep);
    return out;
}
bool starts(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

// The show and hide lines of the lesson's buttons (and of the letters' third
// button node), in order.
Lines button_lines(const LessonCase& c, const Lines& lines) {
    // The prefix test runs before the cut at the space, so a line without a space is never cut.
    // "L/previous" is looked for in every lesson, so a lesson without that button would be caught
    // touching it.
    std::set<std::string> nodes = {c.node(c.next_button), c.node(c.prev_button), "L/previous"};
    return only(lines, [&](const std::string& l) {
        auto space = l.find(' ');
        return (starts(l, "show ") || starts(l, "hide ")) && nodes.count(l.substr(space + 1));
    });
}
// Leaves the pictures, the card shown, its narration and the buttons. How far the stop and hide
// loops run differs between lessons and has a test of its own, so those lines are dropped here; a
// button's hide stays, as its path does not begin with L/card.
Lines display_lines(const Lines& lines) {
    return only(lines, [](const std::string& l) { return !starts(l, "stop ") && !starts(l, "hide L/card"); });
}
// Each of the three pictures takes its number from the card or from the skin counter, as the
// case's sources say. With card 3 and skin 0, a lesson that takes only bg by the counter gives
// bg0, back3, cross3.
Lines skin_lines(const LessonCase& c, int card, int skin) {
    auto index = [&](int w) { return std::to_string(c.sources[w] == 'c' ? card : skin); };
    return {"image L/z bg" + index(0), "image L/x back" + index(1), "image L/y cross" + index(2)};
}
// The button lines in the order the lessons trace them: at either end the hide comes before the
// show, in between next comes before prev.
Lines show_first(const LessonCase& c) { return {"hide " + c.node(c.prev_button), "show " + c.node(c.next_button)}; }
Lines show_both(const LessonCase& c) { return {"show " + c.node(c.next_button), "show " + c.node(c.prev_button)}; }
Lines show_last(const LessonCase& c) { return {"hide " + c.node(c.next_button), "show " + c.node(c.prev_button)}; }
// Counts from `from` up to but not including `to`. The skipped number is the selected card, which
// is neither stopped nor hidden; -1 skips nothing.
Lines numbered(const std::string& prefix, int from, int to, int skip) {
    Lines out;
    for (int i = from; i < to; ++i)
        if (i != skip) out.push_back(prefix + std::to_string(i));
    return out;
}
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The current card and skin, read from the lesson's statics and not from the rig.
std::pair<int, int> position(const LessonCase& c) { return {*c.card, *c.skin}; }

TEST(CardLessons, EachClassHasItsFieldsInOrderAndItsOperations) {
    for (const auto& c : lesson_cases()) {
        SCOPED_TRACE(c.name);
        const ClassDef* def = lesson_classes().find(c.name);
        ASSERT_NE(def, nullptr);
        // The order matters, as the names are compared as a list. A letters lesson has its
        // narration first and "previous" last, another voiced lesson has its narration at the end,
        // and a silent one has none. The operations below are compared as a set, so an extra one
        // fails as well as one left out.
        Lines fields = {"panels", "cross", "back", "bg", "x", "y", "z", c.next_button, c.prev_button};
        if (c.letters()) fields = Lines{c.narration} + fields + Lines{"previous"};
        else if (c.voiced()) fields.push_back(c.narration);
        Lines names;
        for (const auto& f : def->fields) names.push_back(f.name);
        EXPECT_EQ(names, fields);

        std::set<std::string> ops = {"next", "prev"};
        for (int j = 0; j < c.selector_count; ++j) ops.insert(c.selector(j));
        if (c.back) ops.insert("Back");
        std::set<std::string> have;
        for (const auto& op : def->ops) have.insert(op.name);
        EXPECT_EQ(have, ops);
    }
}

TEST(CardLessons, AFullSelectionStopsHidesSkinsShowsPlaysThenSetsTheButtons) {
    LessonRig rig("animals", lesson_scene("animals", 10));
    auto lines = rig.call("two");
    EXPECT_EQ(lines, (numbered("stop L/voice", 0, 10, 1) + numbered("hide L/card", 0, 10, 1) +
                      Lines{"image L/z bg1", "image L/x back1", "image L/y cross1", "show L/card1", "play L/voice1",
                            "show L/b", "show L/b1"}));
    // The card on screen again: its own narration is played over, never stopped.
    EXPECT_EQ(rig.call("two"), lines);
}

TEST(CardLessons, EverySelectorShowsItsCardAndWritesItsPositionAndButtons) {
    for (const auto& c : lesson_cases()) {
        for (int j = 0; j < c.selector_count; ++j) {
            if (c.letters() && j == 1) continue;  // B has steps of its own, below
            SCOPED_TRACE(std::string(c.name) + "." + c.selector(j));
            LessonRig rig(c.name, lesson_scene(c.name, c.full_length()));
            auto lines = rig.call(c.selector(j));
            EXPECT_EQ(position(c), std::make_pair(j, c.skin_of(j)));

            Lines expected = skin_lines(c, j, c.skin_of(j)) + Lines{"show L/card" + std::to_string(j)};
            // A lesson can have more selectors than cards: those past the last card show a panel
            // but play nothing.
            if (c.voiced() && j < c.cards) expected.push_back("play L/voice" + std::to_string(j));
            // The next button is hidden at the last card and also at the last selector, which
            // differ when there are more selectors than cards. The selectors between those two
            // show both buttons.
            if (j == 0)
                expected = expected + (c.letters() ? Lines{"show L/b", "hide L/b1", "hide L/previous"} : show_first(c));
            else if (j == c.cards - 1 || j == c.selector_count - 1) expected = expected + show_last(c);
            else expected = expected + show_both(c);
            EXPECT_EQ(display_lines(lines), expected);
        }
    }
}

TEST(CardLessons, NextAndPrevWalkTheRowWithTheirButtonThresholdsAndSkinCycle) {
    for (const auto& c : lesson_cases()) {
        SCOPED_TRACE(c.name);
        LessonRig rig(c.name, lesson_scene(c.name, c.cards));
        // The expected skin is carried from step to step and from the forward walk into the
        // backward one, since prev counts down from whatever next left. The wraps are separate
        // numbers of the case: next returns to 0 on reaching next_cycle, prev goes from 0 to
        // prev_wrap.
        int skin = 0;
        for (int old = 0; old <= c.cards - 2; ++old) {
            SCOPED_TRACE("next from " + std::to_string(old));
            auto lines = rig.call("next");
            skin = skin + 1 >= c.next_cycle ? 0 : skin + 1;
            EXPECT_EQ(position(c), std::make_pair(old + 1, skin));
            // The step onto the last card only hides the next button and says nothing of the
            // other, which earlier steps have shown. The step back onto card 0 does the same with
            // the prev button.
            EXPECT_EQ(button_lines(c, lines),
                      old == c.cards - 2 ? Lines{"hide " + c.node(c.next_button)} : show_both(c));
            EXPECT_EQ(only(lines, [](auto& l) { return starts(l, "image "); }), skin_lines(c, old + 1, skin));
            EXPECT_EQ(c.voiced(), contains(lines, "play L/voice" + std::to_string(old + 1)));
        }
        for (int old = c.cards - 1; old >= 1; --old) {
            SCOPED_TRACE("prev from " + std::to_string(old));
            auto lines = rig.call("prev");
            skin = skin - 1 < 0 ? c.prev_wrap : skin - 1;
            EXPECT_EQ(position(c), std::make_pair(old - 1, skin));
            EXPECT_EQ(button_lines(c, lines), old == 1 ? Lines{"hide " + c.node(c.prev_button)} : show_both(c));
            EXPECT_EQ(only(lines, [](auto& l) { return starts(l, "image "); }), skin_lines(c, old - 1, skin));
        }
    }
}

// Positions that the selectors leave out of step with the card: prev wraps
// the skin counter from there, and the tick at card 0 then only sees to the
// buttons, the last step having put card 0's skin in place.
TEST(CardLessons, TheSkinCounterWrapsFromWhereverTheSelectorsLeftIt) {
    struct Case {
        const char* lesson;
        std::vector<std::string> ops;
        int card, skin;
    };
    // Two rows can be followed together: "six" leaves level3 at card 5 with skin 0, so prev goes
    // to card 4 and wraps the skin to 4. In senses, "five" and four times prev give skins 2, 1, 0
    // and then 2 again, at card 0.
    const Case cases[] = {
        {"animals", {"four", "prev"}, 2, 2},
        {"animals", {"next", "next", "next"}, 3, 0},
        {"level3", {"six"}, 5, 0},
        {"level3", {"six", "prev"}, 4, 4},
        {"seasons", {"four", "prev"}, 2, 2},
        {"senses", {"four", "next"}, 4, 1},
        {"senses", {"five", "prev"}, 3, 2},
        {"senses", {"five", "prev", "prev", "prev", "prev"}, 0, 2},
        {"senseScript", {"five", "prev"}, 3, 0},
        {"WeekDaysView", {"next", "next", "next", "next", "next", "next"}, 6, 6},
        {"WeekDaysView", {"seven", "prev"}, 5, 6},
        {"WeekDaysView", {"four", "prev", "prev", "prev"}, 0, 4},
        {"monthsViewr",
         {"eleven", "prev", "prev", "prev", "prev", "prev", "prev", "prev", "prev", "prev", "prev"},
         0,
         2},
        {"level2", {"E", "prev"}, 3, 3},
        {"level2", {"D", "next"}, 4, 0},
    };
    for (const auto& k : cases) {
        const LessonCase& c = lesson_case(k.lesson);
        SCOPED_TRACE(std::string(k.lesson) + " after " + std::to_string(k.ops.size()) + " steps");
        LessonRig rig(c.name, lesson_scene(c.name, c.full_length()));
        rig.calls(k.ops);
        EXPECT_EQ(position(c), std::make_pair(k.card, k.skin));
        // The rows that end at card 0 all end with a skin other than 0, and there the tick traces
        // the buttons alone. At card 0 with skin 0 it traces the pictures as well, as the next
        // test shows.
        if (k.card == 0) {
            EXPECT_EQ(rig.tick(), show_first(c));
        }
    }
}

TEST(CardLessons, TheTickPutsCardZerosSkinAndButtonsInPlaceAndNothingElsewhere) {
    for (const auto& c : lesson_cases()) {
        SCOPED_TRACE(c.name);
        LessonRig rig(c.name, lesson_scene(c.name, c.full_length()));
        Lines first = c.letters() ? Lines{"hide L/b1", "hide L/previous", "show L/b"} : show_first(c);
        EXPECT_EQ(rig.tick(), first + skin_lines(c, 0, 0));
        // The same lines again: the tick repeats its work on every frame spent at card 0 and does
        // not remember having done it. One step away it falls silent.
        EXPECT_EQ(rig.tick(), first + skin_lines(c, 0, 0));
        rig.call("next");
        EXPECT_EQ(rig.tick(), Lines{});
    }
}

TEST(CardLessons, LoopsRunOverTheCardsOrOverTheWholeArrayAndBackStopsEveryChannel) {
    for (const auto& c : lesson_cases()) {
        SCOPED_TRACE(c.name);
        // The extra entries tell the two kinds of loop apart. With 10 cards and 13 entries, a loop
        // over the cards ends at 9 and one over the whole array at 12; on a scene of 10 both would
        // trace the same.
        const int length = c.full_length() + 3;  // entries past every card
        LessonRig rig(c.name, lesson_scene(c.name, length));
        auto check = [&](const Lines& lines, int k) {
            Lines stops = only(lines, [](auto& l) { return starts(l, "stop "); });
            Lines hides = only(lines, [](auto& l) { return starts(l, "hide L/card"); });
            EXPECT_EQ(stops, c.voiced() ? numbered("stop L/voice", 0, c.whole_stop ? length : c.cards, k) : Lines{});
            EXPECT_EQ(hides, numbered("hide L/card", 0, c.whole_hide ? length : c.cards, k));
        };
        check(rig.call(c.selector(2)), 2);
        check(rig.call("next"), 3);
        check(rig.call("prev"), 2);
        if (c.back) {
            // Back skips no channel, not even the selected card's, and leaves the position where
            // the selector, next and prev brought it.
            EXPECT_EQ(rig.call("Back"), numbered("stop L/voice", 0, length, -1));
            EXPECT_EQ(position(c), std::make_pair(2, 2));
        }
    }
}

TEST(CardLessons, TheHeldBackKeyStopsEveryNarrationOnEveryTickOnlyOnAndroidAndOnlyWhereTheLessonHasIt) {
    for (const auto& c : lesson_cases()) {
        SCOPED_TRACE(c.name);
        const int length = c.full_length() + 2;
        const Lines all = c.back_key ? numbered("stop L/voice", 0, length, -1) : Lines{};
        LessonRig rig(c.name, lesson_scene(c.name, length));
        rig.device().set_back_held(true);
        // The rig starts at card 0, so this tick holds that card's buttons and pictures. It is
        // kept because the same lines must follow the stops once the device is Android. After next
        // there is no such work, and the stops stand alone.
        const Lines upkeep = rig.tick();  // not on Android: the key does nothing
        EXPECT_TRUE(only(upkeep, [](auto& l) { return starts(l, "stop "); }).empty());
        rig.device().set_android(true);
        EXPECT_EQ(rig.tick(), all + upkeep);
        rig.call("next");
        EXPECT_EQ(rig.tick(), all);
        EXPECT_EQ(rig.tick(), all);
        rig.device().set_back_held(false);
        EXPECT_EQ(rig.tick(), Lines{});
    }
}

// An operation that meets a missing field or an index out of range ends there with a "stopped"
// line, and what it did before stays done. Each case shortens one array, or takes a field away
// with length -1, and checks the last lines and the position, which together show how far the
// operation got.
TEST(CardLessons, AStopKeepsTheStepsBeforeIt) {
    struct Case {
        const char* lesson;
        Lengths lengths;
        std::vector<std::string> before;
        std::string op;
        Lines tail;  // the last lines of the stopped operation
        int card, skin;
    };
    // From card 1 with two bg entries, "five" fails at bg[4] and the position stays (1, 1), while
    // "next" fails at bg[2] with the position already (2, 2). In the week, "eight" stops at
    // panels[8] because the hide loop skips its own card 7; "ten" skips 9 and so meets the missing
    // panels[7] first.
    const Case cases[] = {
        // A selector writes its position and buttons only after the display.
        {"animals",
         {{"bg", 2}},
         {"two"},
         "five",
         {"hide L/card9", "stopped animals.five: bg[4] out of range (2 entries)"},
         1,
         1},
        // next has moved and set the buttons before it reads any array.
        {"animals",
         {{"bg", 2}},
         {"two"},
         "next",
         {"hide L/card9", "stopped animals.next: bg[2] out of range (2 entries)"},
         2,
         2},
        {"animals",
         {{"oneaudio", 6}},
         {},
         "two",
         {"stop L/voice5", "stopped animals.two: oneaudio[6] out of range (6 entries)"},
         0,
         0},
        {"animals", {{"z", -1}}, {}, "three", {"hide L/card9", "stopped animals.three: z is missing"}, 0, 0},
        // The position is written before the buttons.
        {"animals", {{"b", -1}}, {}, "two", {"play L/voice1", "stopped animals.two: b is missing"}, 1, 1},
        // The days past the week, on a scene that has only the seven days.
        {"WeekDaysView",
         {},
         {"three"},
         "eight",
         {"hide L/card6", "stopped WeekDaysView.eight: panels[8] out of range (7 entries)"},
         2,
         2},
        {"WeekDaysView",
         {},
         {},
         "ten",
         {"hide L/card6", "stopped WeekDaysView.ten: panels[7] out of range (7 entries)"},
         0,
         0},
        {"level2", {{"panels", -1}}, {}, "B", {"stop L/voice25", "stopped level2.B: panels is missing"}, 0, 0},
    };
    for (const auto& k : cases) {
        const LessonCase& c = lesson_case(k.lesson);
        SCOPED_TRACE(std::string(k.lesson) + "." + k.op);
        LessonRig rig(c.name, lesson_scene(c.name, c.cards, k.lengths));
        rig.calls(k.before);
        auto lines = rig.call(k.op);
        // Must end the test when it fails: the next line steps back from the end by the tail's
        // length, which would go before the beginning of a shorter trace.
        ASSERT_GE(lines.size(), k.tail.size());
        EXPECT_EQ(Lines(lines.end() - static_cast<long>(k.tail.size()), lines.end()), k.tail);
        EXPECT_EQ(position(c), std::make_pair(k.card, k.skin));
        // Both buttons are in the trace although the operation stopped at its first picture, so
        // they were set before any array was read.
        if (k.op == "next") {
            EXPECT_EQ(button_lines(c, lines), show_both(c));
        }
        // The letter B shows a button and logs the card it comes from before its stop loop, so
        // both lines are there even when the panels are missing. The tail check has already made
        // sure of two lines.
        if (k.op == "B") {
            EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), (Lines{"show L/b1", "log info 0"}));
        }
    }
}

TEST(CardLessons, StepsPastEitherEndOfTheCardRangeWrapInsteadOfOverflowing) {
    const LessonCase& c = lesson_case("animals");
    LessonRig rig(c.name, lesson_scene(c.name, c.cards));
    *c.card = INT32_MAX;
    // A plain signed addition would be undefined behaviour here; the step has to wrap to INT32_MIN
    // and then stop at the array's range check. The counter is written before that check, so prev
    // starts from INT32_MIN and wraps back to INT32_MAX.
    EXPECT_EQ(rig.call("next").back(), "stopped animals.next: bg[-2147483648] out of range (10 entries)");
    EXPECT_EQ(*c.card, INT32_MIN);
    EXPECT_EQ(rig.call("prev").back(), "stopped animals.prev: bg[2147483647] out of range (10 entries)");
    EXPECT_EQ(*c.card, INT32_MAX);
}

TEST(CardLessons, LessonsThatTakeTheirSkinByTheCounterNeedOnlyTheCyclesPictures) {
    struct Case {
        const char* lesson;
        Lengths lengths;
    };
    const Case cases[] = {
        {"fruilsLevel", {{"bg", 3}, {"back", 3}, {"cross", 3}}},
        {"veges", {{"bg", 3}}},
        {"level2", {{"back", 4}, {"cross", 4}}},
    };
    for (const auto& k : cases) {
        const LessonCase& c = lesson_case(k.lesson);
        SCOPED_TRACE(k.lesson);
        LessonRig rig(c.name, lesson_scene(c.name, c.cards, k.lengths));
        Lines lines;
        // Every selector, then a walk back and a walk forward over the row, so that each way of
        // choosing a skin meets the shortened arrays. An index taken from the card instead of the
        // counter would run out of range and leave a "stopped" line.
        for (int j = 0; j < c.selector_count; ++j) lines = lines + rig.call(c.selector(j));
        for (int i = 1; i < c.cards; ++i) lines = lines + rig.call("prev");
        for (int i = 1; i < c.cards; ++i) lines = lines + rig.call("next");
        lines = lines + rig.tick();
        EXPECT_TRUE(only(lines, [](auto& l) { return starts(l, "stopped "); }).empty());
    }
    LessonRig fruits("fruilsLevel", lesson_scene("fruilsLevel", 10));
    // "seven" is card 6, but all three pictures come from the counter, which is 0 there.
    EXPECT_EQ(only(fruits.call("seven"), [](auto& l) { return starts(l, "image "); }),
              (Lines{"image L/z bg0", "image L/x back0", "image L/y cross0"}));
    LessonRig vegetables("veges", lesson_scene("veges", 10));
    vegetables.call("three");
    // From "three", next goes to card 3 and the counter returns to 0: bg follows the counter, back
    // and cross follow the card.
    EXPECT_EQ(only(vegetables.call("next"), [](auto& l) { return starts(l, "image "); }),
              (Lines{"image L/z bg0", "image L/x back3", "image L/y cross3"}));
}

TEST(CardLessons, TheWeekShowsItsLastThreeCardsOverTenPanelsWithoutTouchingTheNarration) {
    // The narration array has only the week's seven entries against ten panels. The whole trace is
    // compared, so any stop or play would show up as an extra line.
    LessonRig rig("WeekDaysView", lesson_scene("WeekDaysView", 10, {{"oneaudio", 7}}));
    EXPECT_EQ(rig.call("eight"),
              (numbered("hide L/card", 0, 10, 7) +
               Lines{"image L/z bg7", "image L/x back7", "image L/y cross7", "show L/card7", "show L/b", "show L/b1"}));
    EXPECT_EQ(position(lesson_case("WeekDaysView")), std::make_pair(7, 1));
}

TEST(CardLessons, EachLessonKeepsItsOwnPosition) {
    for (const auto& c : lesson_cases()) {
        SCOPED_TRACE(c.name);
        LessonRig rig(c.name, lesson_scene(c.name, c.full_length()));
        rig.call(c.selector(c.cards - 1));
        EXPECT_EQ(*c.card, c.cards - 1);
        // Leaving the lesson itself out by address works because lesson_cases() hands out the same
        // objects on each call. The others must all be at (0, 0), including the one that the round
        // before left at its last card, so building a rig has to put positions back.
        for (const auto& other : lesson_cases())
            if (&other != &c) {
                EXPECT_EQ(position(other), std::make_pair(0, 0)) << other.name;
            }
    }
}

TEST(CardLessons, TheMenusReturnSendsEveryLessonButTheSilentOneBackToItsFirstCard) {
    // Neither number is 0, so a reset shows in both counters. No rig is needed, as the hook works
    // on the statics.
    for (const auto& c : lesson_cases()) *c.card = 4, *c.skin = 2;
    lesson_classes().run_hook(menu_return_hook);
    for (const auto& c : lesson_cases()) {
        const ClassDef* def = lesson_classes().find(c.name);
        ASSERT_NE(def, nullptr) << c.name;
        EXPECT_EQ(def->hooks.count(menu_return_hook), c.menu_resets ? 1u : 0u) << c.name;
        EXPECT_EQ(position(c), c.menu_resets ? std::make_pair(0, 0) : std::make_pair(4, 2)) << c.name;
    }
    // Clears the position that the hook leaves alone, so that it does not reach later tests.
    lesson_classes().restart_all();
}

// Each lesson of the lesson table is one of the cases, on the level and with
// the statics the case names, and the other way round.
TEST(CardLessons, TheLessonTableHoldsEveryLessonOnce) {
    std::set<std::string> names;
    for (const LevelRow& row : level_table()) {
        if (!row.has_lesson()) continue;
        const LessonCase& c = lesson_case(std::string(row.lesson));
        // A lesson listed twice fails at the insert; one left out of the table makes the final
        // count too small.
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        // These compare addresses, not values: the row and the case must point at the same
        // statics.
        EXPECT_EQ(row.card, c.card) << c.name;
        EXPECT_EQ(row.skin, c.skin) << c.name;
        EXPECT_EQ(row.profile->cards, c.cards) << c.name;
        EXPECT_EQ(row.letters(), c.letters()) << c.name;
    }
    EXPECT_EQ(names.size(), lesson_cases().size());
}

TEST(CardLessons, TheSilentLessonKeepsItsPlaceAcrossTheMenusReturn) {
    LessonRig rig("senseScript", lesson_scene("senseScript", 5));
    rig.call("four");
    lesson_classes().run_hook(menu_return_hook);  // what the menu's return does
    // An empty tick shows that the lesson is not at card 0, where it would have traced buttons and
    // pictures.
    EXPECT_EQ(rig.tick(), Lines{});
    EXPECT_EQ(rig.call("prev"),
              (Lines{"show L/b", "show L/b1", "hide L/card0", "hide L/card1", "hide L/card3", "hide L/card4",
                     "image L/z bg2", "image L/x back2", "image L/y cross2", "show L/card2"}));
    EXPECT_EQ(position(lesson_case("senseScript")), std::make_pair(2, 2));
}

TEST(CardLessons, TheLetterBSelectorLogsTheCardBeforeAndAfterAndShowsTheThirdButton) {
    LessonRig rig("spellWithAlphabets", lesson_scene("spellWithAlphabets", 26));
    rig.call("F");
    // F is card 5, so the first log gives 5 and the later one gives 1, the position B has written
    // by then. The button b1 is shown twice, once before the loops and once with the others.
    EXPECT_EQ(
        rig.call("B"),
        (Lines{"show L/b1", "log info 5"} + numbered("stop L/voice", 0, 26, 1) + numbered("hide L/card", 0, 26, 1) +
         Lines{"image L/z bg1", "image L/x back1", "image L/y cross1", "show L/card1", "play L/voice1", "show L/b",
               "show L/b1", "show L/previous", "log info 1", "log info Hogya"}));
    // Back at card 0 the tick hides the third button; stepping on does not bring it back.
    rig.call("prev");
    const LessonCase& c = lesson_case("spellWithAlphabets");
    EXPECT_EQ(rig.tick(), (Lines{"hide L/b1", "hide L/previous", "show L/b"}) + skin_lines(c, 0, 0));
    EXPECT_EQ(button_lines(c, rig.call("next")), (Lines{"show L/b", "show L/b1"}));
    EXPECT_EQ(button_lines(c, rig.call("C")), (Lines{"show L/b", "show L/b1"}));
}

TEST(CardLessons, TheRunnerReachesLessonsByNameAndRestartPutsEveryPositionBack) {
    // run_trace gets the classes directly, without a rig, so positions left by earlier tests are
    // cleared first.
    lesson_classes().restart_all();
    auto r = run_trace(lesson_classes(), lesson_scene("comparisons", 10),
                       "call comparisons.three\nplatform android\nkey back down\ntick\nrestart");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(contains(r.lines, "play L/voice2"));
    // "three" leaves card 2, where the tick has no upkeep, so the frame holds only the stops of
    // the held back key, over all ten channels.
    EXPECT_EQ(after(r.lines, "frame 0"), numbered("stop L/voice", 0, 10, -1));
    EXPECT_EQ(comparisons::nextIndex5, 0);

    // The menu's return does not reset this lesson, so only a restart can bring it back to its
    // first card.
    LessonRig silent("senseScript", lesson_scene("senseScript", 5));
    silent.call("four");
    lesson_classes().restart_all();
    EXPECT_EQ(position(lesson_case("senseScript")), std::make_pair(0, 0));
}

}  // namespace
}  // namespace kc::testkit
