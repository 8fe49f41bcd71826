/*
 * Plays scripts of menu calls, ticks and key presses against a generated scene and compares the
 * printed trace with the expected lines. The table kLevels feeds both sides: menu_scene builds
 * nodes, panels and sounds from it, and the tests derive their expectations from the same rows.
 * run_menu joins registry, scene and script into one run, with or without the ad manager's node.
 * LessonMover is a second controller in that scene, so a script can move the lessons before a
 * return and print them after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/ads/ads.h"
#include "app/lessons/lessons.h"
#include "app/shell/main_menu.h"
#include "tests/lessons/lesson_table.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

using Lines = std::vector<std::string>;
using nlohmann::json;

// Moves every lesson off its first card and reports where each one is.
class LessonMover : public Controller {
public:
    void move() {
        // Card 3 and skin 1 differ from the 0 0 of a reset, so report() can tell a lesson that was
        // put back from one left alone. The comma keeps both assignments inside the one loop
        // statement.
        for (const auto& c : lesson_cases()) *c.card = 3, *c.skin = 1;
        ctx().log_info("moved");
    }
    void report() {
        for (const auto& c : lesson_cases())
            ctx().log_info(std::string(c.name) + " " + std::to_string(*c.card) + " " + std::to_string(*c.skin));
    }
};

// The ad classes are registered whether or not the scene has an ads node. A run without that node
// therefore lacks the manager's instance, not its class.
ClassRegistry menu_classes() {
    ClassRegistry r;
    register_ads(r);
    MainMenuManager::register_class(r);
    register_carousel_lessons(r);
    r.add(ClassBuilder<LessonMover>("LessonMover")
              .op("move", &LessonMover::move)
              .op("report", &LessonMover::report)
              .build());
    return r;
}

// Where a return leaves each lesson that LessonMover moved: back at card 0,
// but for the silent five-card lesson.
Lines positions_after_a_return() {
    Lines out;
    for (const auto& c : lesson_cases())
        out.push_back(std::string("log info ") + c.name + (c.menu_resets ? " 0 0" : " 3 1"));
    return out;
}

// What opening each level does: its node, its card panels (the field and
// how many the level uses), the panels it hides, and its intro sound.
struct LevelCase {
    int number;
    const char* node;
    const char* panels;  // null: no card panels
    int used;
    // Both ends are included; a row without panels has 0 and -1, an empty range.
    int first_hidden, last_hidden;
    int intro;  // -1: none
};

// return_lines takes the order of its hide lines from these rows. Levels 2 and 23 hide from card
// 0, so their first card is hidden and then shown again; the other levels with panels start hiding
// at card 1.
const LevelCase kLevels[] = {
    {.number = 1, .node = "Level1", .panels = nullptr, .used = 0, .first_hidden = 0, .last_hidden = -1, .intro = -1},
    {.number = 2,
     .node = "Level2",
     .panels = "alifanar",
     .used = 26,
     .first_hidden = 0,
     .last_hidden = 25,
     .intro = 14},
    {.number = 3, .node = "Level3", .panels = "one", .used = 10, .first_hidden = 1, .last_hidden = 9, .intro = 10},
    {.number = 4, .node = "level4", .panels = "fruits", .used = 10, .first_hidden = 1, .last_hidden = 9, .intro = 9},
    {.number = 5,
     .node = "level5",
     .panels = "vegetables",
     .used = 10,
     .first_hidden = 1,
     .last_hidden = 9,
     .intro = 1},
    {.number = 6, .node = "level6", .panels = "animalss", .used = 10, .first_hidden = 1, .last_hidden = 9, .intro = 6},
    {.number = 7,
     .node = "level7",
     .panels = "wildAnimalss",
     .used = 10,
     .first_hidden = 1,
     .last_hidden = 9,
     .intro = 2},
    {.number = 8, .node = "level8", .panels = "birds", .used = 10, .first_hidden = 1, .last_hidden = 9, .intro = 16},
    {.number = 9, .node = "level9", .panels = "sports", .used = 10, .first_hidden = 1, .last_hidden = 9, .intro = 3},
    {.number = 10,
     .node = "level10",
     .panels = "vehicles",
     .used = 10,
     .first_hidden = 1,
     .last_hidden = 9,
     .intro = 12},
    {.number = 11,
     .node = "level11",
     .panels = "Occupation",
     .used = 10,
     .first_hidden = 1,
     .last_hidden = 9,
     .intro = 7},
    {.number = 12, .node = "level12", .panels = "Shapes", .used = 10, .first_hidden = 1, .last_hidden = 9, .intro = 11},
    {.number = 13, .node = "level13", .panels = "colors", .used = 10, .first_hidden = 1, .last_hidden = 9, .intro = 13},
    {.number = 14,
     .node = "level14",
     .panels = "Kitchen",
     .used = 10,
     .first_hidden = 1,
     .last_hidden = 9,
     .intro = 17},
    {.number = 15,
     .node = "level15",
     .panels = "seasonsView",
     .used = 4,
     .first_hidden = 1,
     .last_hidden = 3,
     .intro = 5},
    {.number = 16,
     .node = "level16",
     .panels = "ComparisonView",
     .used = 10,
     .first_hidden = 1,
     .last_hidden = 9,
     .intro = 4},
    {.number = 17,
     .node = "level17",
     .panels = "SensesView",
     .used = 5,
     .first_hidden = 1,
     .last_hidden = 4,
     .intro = 0},
    {.number = 18,
     .node = "level18",
     .panels = "WeekDays",
     .used = 7,
     .first_hidden = 1,
     .last_hidden = 6,
     .intro = 15},
    {.number = 19, .node = "level19", .panels = "Months", .used = 12, .first_hidden = 1, .last_hidden = 11, .intro = 8},
    {.number = 20, .node = "level20", .panels = nullptr, .used = 0, .first_hidden = 0, .last_hidden = -1, .intro = -1},
    {.number = 21, .node = "level21", .panels = "Family", .used = 10, .first_hidden = 1, .last_hidden = 9, .intro = 18},
    {.number = 22, .node = "level22", .panels = nullptr, .used = 0, .first_hidden = 0, .last_hidden = -1, .intro = -1},
    {.number = 23,
     .node = "level23",
     .panels = "alifanar1",
     .used = 26,
     .first_hidden = 0,
     .last_hidden = 25,
     .intro = 19},
};

// The menu over 23 hidden level screens. Each panel array has one entry
// more than its level uses, which must never be touched.
std::string menu_scene(bool with_ads = true) {
    json fields = {{"bgMusic", "music"},
                   {"soundPanel", "sound"},
                   {"level2alifsound", json::array()},
                   {"oneAudio", json::array()},
                   {"levelAudio", json::array()}};
    json nodes = json::array();
    for (const auto& level : kLevels) {
        json node = {{"name", level.node}, {"shown", false}, {"children", json::array()}};
        fields[level.node] = level.node;
        if (level.panels) {
            json paths = json::array();
            // The <= adds the spare entry: level 15 uses 4 panels and gets card0 to card4. A menu
            // that walked the whole array would print a line for card4 and fail the level test.
            for (int i = 0; i <= level.used; ++i) {
                node["children"].push_back({{"name", "card" + std::to_string(i)}});
                paths.push_back(std::string(level.node) + "/card" + std::to_string(i));
            }
            fields[level.panels] = paths;
        }
        nodes.push_back(node);
    }
    json intro = {{"name", "intro"}, {"children", json::array()}};
    int intros = 0;
    // The highest index plus one is the number of sounds: 19 in the last row gives 20, s0 to s19.
    // A row with -1 asks for 0.
    for (const auto& level : kLevels) intros = std::max(intros, level.intro + 1);
    for (int k = 0; k < intros; ++k) {
        intro["children"].push_back({{"name", "s" + std::to_string(k)}, {"audio", json::object()}});
        // The field does not exist before the first pass: operator[] creates it as null, and
        // push_back turns the null into an array.
        fields["introSounds"].push_back("intro/s" + std::to_string(k));
    }
    nodes.push_back(intro);
    nodes.push_back({{"name", "music"}, {"audio", json::object()}});
    nodes.push_back({{"name", "sound"}, {"shown", false}});
    nodes.push_back({{"name", "menu"}, {"controllers", {{{"class", "MainMenuManager"}, {"fields", fields}}}}});
    nodes.push_back({{"name", "lessons"}, {"controllers", {{{"class", "LessonMover"}}}}});
    if (with_ads) {
        nodes.push_back({{"name", "ads"},
                         {"controllers",
                          {{{"class", "admob_ads_manager"},
                            {"fields", {{"banner_id", "b"}, {"inter_id", "i"}, {"reward_id", "r"}}}}}}});
    }
    return json{{"nodes", nodes}}.dump();
}

// Builds a new registry and scene for the run. install_ads is passed in both cases; with_ads
// decides just whether the scene contains the manager's node.
TraceResult run_menu(const std::string& script, bool with_ads = true) {
    return run_trace(menu_classes(), menu_scene(with_ads), script, install_ads);
}

long count(const Lines& lines, const std::string& line) { return std::count(lines.begin(), lines.end(), line); }

// Everything a return does after its ad offer.
Lines return_lines() {
    // A return prints a hide line for each of the 23 levels, even those hidden already, then one
    // for the sound panel, and starts the music last.
    Lines out;
    for (const auto& level : kLevels) out.push_back(std::string("hide ") + level.node);
    out.push_back("hide sound");
    out.push_back("play music");
    return out;
}

// Pins names and order together. The order is not numeric: level14 stands before level13, and
// level22 and level23 before level21, so sorting the declarations would fail here.
TEST(MainMenu, ItsFieldsKeepTheirNamesAndDeclarationOrder) {
    const Lines expected = {
        "Level1",   "bgMusic",    "level2alifsound", "Level2",     "Level3",      "alifanar",   "alifanar1",
        "one",      "oneAudio",   "level4",          "fruits",     "level5",      "vegetables", "level6",
        "animalss", "level7",     "wildAnimalss",    "level8",     "birds",       "level9",     "sports",
        "level10",  "vehicles",   "level11",         "Occupation", "level12",     "Shapes",     "level14",
        "Kitchen",  "level13",    "colors",          "level15",    "seasonsView", "level16",    "ComparisonView",
        "level17",  "SensesView", "level18",         "WeekDays",   "level19",     "Months",     "level20",
        "level22",  "level23",    "Family",          "level21",    "introSounds", "levelAudio", "soundPanel"};
    const ClassRegistry classes = menu_classes();
    Lines names;
    for (const FieldDef& f : classes.find("MainMenuManager")->fields) names.push_back(f.name);
    // With fewer names than expected, min leaves the list short and the comparison fails, while
    // extra names at the end are cut off.
    names.resize(std::min(names.size(), expected.size()));  // levels past the 23rd declare theirs last
    EXPECT_EQ(names, expected);
}

// Compares the whole trace, so an extra line fails as well as a missing one. Level 15 reads: pause
// music, show level15, hide card1 to card3, show card0, play intro/s5.
TEST(MainMenu, EachLevelOpensAsItsRowSays) {
    for (const auto& level : kLevels) {
        auto r = run_menu("call MainMenuManager.LevelSelection" + std::to_string(level.number), false);
        ASSERT_EQ(r.status, 0) << r.errors;
        Lines expected = {"pause music", std::string("show ") + level.node};
        if (level.panels) {
            for (int i = level.first_hidden; i <= level.last_hidden; ++i)
                expected.push_back(std::string("hide ") + level.node + "/card" + std::to_string(i));
            // Comes after the hiding because levels 2 and 23 hide card0 too; in the reverse order
            // they would be left with no card shown.
            expected.push_back(std::string("show ") + level.node + "/card0");
        }
        if (level.intro >= 0) expected.push_back("play intro/s" + std::to_string(level.intro));
        if (level.number == 17) expected.push_back("log info level17");
        EXPECT_EQ(r.lines, expected) << "LevelSelection" << level.number;
    }
}

// back and back1 must print the same lines from four starting points. The first return of a run
// writes check_ads 2; a second one loads an interstitial and then writes 3.
TEST(MainMenu, AReturnOffersTheAdThenHidesEverythingResetsTheLessonsAndPlaysTheMusic) {
    struct Case {
        const char* before;  // how the menu got where it is
        Lines offer;
    };
    const Case cases[] = {
        {"", {"pref check_ads 2"}},  // right after start-up
        {"call MainMenuManager.LevelSelection6", {"pref check_ads 2"}},
        {"call MainMenuManager.SoundPanelActive", {"pref check_ads 2"}},
        {"call MainMenuManager.back", {"ad interstitial load i", "pref check_ads 3"}},  // after a return
    };
    for (const auto& c : cases) {
        for (const char* op : {"back", "back1"}) {
            // The move follows the earlier steps, since in the last case the first return would
            // otherwise reset the lessons before the return under test. Cutting at "moved" below
            // drops those earlier lines too.
            auto r = run_menu(std::string(c.before) + "\ncall LessonMover.move\ncall MainMenuManager." + op +
                              "\ncall LessonMover.report");
            Lines expected = c.offer;
            for (auto& l : return_lines()) expected.push_back(l);
            for (auto& l : positions_after_a_return()) expected.push_back(l);
            EXPECT_EQ(after(r.lines, "log info moved"), expected) << c.before << " / " << op;
        }
    }
}

// A held key counts as one press: 30 ticks give one return. After start-up, a restart or an
// earlier return there is nothing to go back from, so the key does nothing; the one return counted
// in the button case is the button's own. An open sound panel can be returned from as a level can.
TEST(MainMenu, TheHeldBackKeyReturnsOnceAndOnlyFromAnOpenLevelOnAndroid) {
    struct Case {
        const char* name;
        std::string script;
        long returns;
    };
    const std::string open = "call MainMenuManager.LevelSelection3\n";
    const Case cases[] = {
        {"held over many ticks", "platform android\n" + open + "key back down\ntick 30", 1},
        {"already held when the level opens", "platform android\nkey back down\ntick\n" + open + "tick", 1},
        {"sound panel", "platform android\ncall MainMenuManager.SoundPanelActive\nkey back down\ntick 3", 1},
        {"right after start-up", "platform android\nkey back down\ntick 5", 0},
        {"after a return by button", "platform android\n" + open + "call MainMenuManager.back\nkey back down\ntick 5",
         1},
        {"after a restart", "platform android\n" + open + "restart\nkey back down\ntick 5", 0},
        {"not held", "platform android\n" + open + "tick 5", 0},
        {"not android", "platform other\n" + open + "key back down\ntick 5", 0},
    };
    for (const auto& c : cases) {
        auto r = run_menu(c.script);
        EXPECT_EQ(count(r.lines, "hide sound"), c.returns) << c.name;
        EXPECT_EQ(count(r.lines, "play music"), c.returns) << c.name;
        // The number after check_ads differs between returns, so offers are counted by how the
        // line begins; rfind from position 0 can match nowhere else.
        long offers = std::count_if(r.lines.begin(), r.lines.end(),
                                    [](const std::string& l) { return l.rfind("pref check_ads ", 0) == 0; });
        EXPECT_EQ(offers, c.returns) << c.name;
    }
}

// The return before the restart brings the counter to 2 and the one after it to 3, which a fresh
// count would not reach. "play intro/s14" is the last line of opening level 2, so what follows it
// belongs to the second return alone.
TEST(MainMenu, TheOfferCounterSurvivesARestartAndAReturnStartsWithTheOffer) {
    auto r = run_menu(
        "tick\ncall MainMenuManager.back\nrestart\ntick\ncall MainMenuManager.LevelSelection2\n"
        "call MainMenuManager.back");
    Lines expected = {"ad interstitial show", "ad interstitial destroy", "ad interstitial load i", "pref check_ads 3"};
    for (auto& l : return_lines()) expected.push_back(l);
    EXPECT_EQ(after(r.lines, "play intro/s14"), expected);
}

// The level opens as usual, then back stops at the missing manager with no level hidden and no
// music started. This holds just as long as the ad offer stays ahead of the hiding.
TEST(MainMenu, WithoutTheAdManagerAReturnStopsBeforeItsFirstStep) {
    auto r = run_menu("call MainMenuManager.LevelSelection1\ncall MainMenuManager.back", false);
    EXPECT_EQ(r.lines, (Lines{"pause music", "show Level1",
                              "stopped MainMenuManager.back: admob_ads_manager.Instance is missing"}));
}

// Text after the operation's name is its argument. A link that is neither http nor https gives an
// error line instead of a url line, and next prints nothing.
TEST(MainMenu, TheSmallButtons) {
    struct Case {
        const char* call;
        Lines lines;
    };
    const Case cases[] = {
        {"OnRateUSclick https://play.example.org/store/kidcards", {"url https://play.example.org/store/kidcards"}},
        {"OnRateUSclick market://details?id=kidcards",
         {"log error refused to open \"market://details?id=kidcards\": only http and https links are opened"}},
        {"quit", {"quit"}},
        {"next", {}},
        {"SoundPanelActive", {"show sound"}},
    };
    for (const auto& c : cases) {
        auto r = run_menu(std::string("call MainMenuManager.") + c.call, false);
        EXPECT_EQ(r.lines, c.lines) << c.call;
    }
}

}  // namespace
}  // namespace kc::testkit
