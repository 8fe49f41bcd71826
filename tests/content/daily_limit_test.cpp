// The daily time limit in the shipped scene: the goodnight screen at the
// end of the day's minutes, the presses it holds back, the grown-ups' way
// through the gate, and what counts as a day's time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/shell/parental_gate.h"
#include "platform/headless/runner.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

const std::string kScene = KIDCARDS_CONTENT_DIR "/scene.json";

// A failed script is reported but its trace is still returned, so the caller's own checks run as
// well.
TraceResult run(const std::string& script) {
    auto r = run_trace_file(app_classes(), kScene, script, install_app_services);
    EXPECT_EQ(r.status, 0) << r.errors;
    return r;
}

long count(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

// The presses on the gate's keys that answer the last question of a trace.
std::string answer(const std::vector<std::string>& lines) {
    // Works the gate out from the trace alone. The question gives a number in words and the key
    // texts tell which digit each key shows. If 906 is asked and key3, key1 and key2 show 9, 0 and
    // 6, the result is clicks on key3, key1 and key2 in that order. Later lines overwrite earlier
    // ones, so the last question and the last labels count.
    const std::string ask = "text gate/box/question Tap the number ";
    int number = 0;
    std::string key_of[10];
    for (const auto& line : lines) {
        if (line.rfind(ask, 0) == 0)
            for (int n = 100; n < 1000; ++n)
                if (ask + parentalGate::number_in_words(n) == line) number = n;
        // The number in a key's name is its place on the pad, not the digit it shows. key_of goes
        // from the digit, taken from the end of the line, to that place.
        for (int k = 0; k < 10; ++k) {
            const std::string key = "text gate/box/pad/key" + std::to_string(k) + " ";
            if (line.rfind(key, 0) == 0) key_of[line.back() - '0'] = std::to_string(k);
        }
    }
    std::string out;
    for (char digit : std::to_string(number)) out += "click gate/box/pad/key" + key_of[digit - '0'] + "\n";
    return out;
}

// A limit of one minute and 61 seconds of play bring up the goodnight screen. The first click is a
// press it should hold back, the second the one that opens the gate.
const std::string kToRest = "pref dailyMinutes int 1\nwait 61\nclick menu/levels/level6\nclick rest/grownUps\n";

TEST(DailyLimit, AtTheEndTheGoodnightScreenHoldsBackEveryPressButTheGrownUps) {
    auto r = run(kToRest + "wait 5");
    auto sign = std::find(r.lines.begin(), r.lines.end(), "show timeSign");
    auto rest = std::find(r.lines.begin(), r.lines.end(), "show rest");
    ASSERT_NE(sign, r.lines.end());
    ASSERT_NE(rest, r.lines.end());
    // Both are places in the same trace, so this says the sign came before the goodnight screen.
    EXPECT_LT(sign, rest);
    EXPECT_TRUE(contains(r.lines, "ignored click menu/levels/level6"));
    EXPECT_FALSE(contains(r.lines, "show level6"));
    EXPECT_TRUE(contains(r.lines, "show gate"));
    // the goodnight is said once a card's voice is over; the music fades out, and pauses
    auto said = std::find(r.lines.begin(), r.lines.end(), "play audio/goodnight");
    ASSERT_NE(said, r.lines.end());
    // The distance is counted in trace lines. Each frame writes a line of its own, so 3 s at 60
    // frames a second make at least 180.
    EXPECT_GT(said - rest, 3 * 60) << "3 s of frames after the screen";
    EXPECT_TRUE(contains(r.lines, "volume audio/music 0.5"));
    EXPECT_TRUE(contains(r.lines, "pause audio/music"));
}

TEST(DailyLimit, TheGrownUpsGiveTenMoreMinutesOrLiftTheLimitForToday) {
    // The answer is taken from a run of its own and put into the scripts below. This works because
    // the same opening steps lead to the same question and the same key labels in every run.
    const std::string gate = answer(run(kToRest).lines);
    ASSERT_FALSE(gate.empty());
    // 540 and 61 seconds make 601, just past the ten minutes given, so the goodnight screen must
    // come a second time. It is hidden only once because the script ends with it up.
    auto more = run(kToRest + "wait 3\n" + gate +
                    "click rest/choice/box/more\ntick\nclick menu/levels/level6\nwait 540\nwait 61");
    EXPECT_TRUE(contains(more.lines, "pref extraMinutes 10"));
    EXPECT_EQ(count(more.lines, "hide rest"), 1);
    EXPECT_TRUE(contains(more.lines, "show level6"));
    EXPECT_EQ(count(more.lines, "show rest"), 2);  // the ten minutes end too

    // Lifting is stored as -1 in the preference that otherwise holds the extra minutes. An hour of
    // further play then brings no second goodnight.
    auto lifted = run(kToRest + "wait 3\n" + gate + "click rest/choice/box/lift\ntick\nwait 3600");
    EXPECT_TRUE(contains(lifted.lines, "pref extraMinutes -1"));
    EXPECT_EQ(count(lifted.lines, "show rest"), 1);
    EXPECT_EQ(count(lifted.lines, "hide rest"), 1);

    // the gate's close button leaves the screen up, and the choice unseen
    auto closed = run(kToRest + "click gate/box/close\nclick rest/choice/box/more\ntick");
    EXPECT_FALSE(contains(closed.lines, "hide rest"));
    EXPECT_TRUE(contains(closed.lines, "ignored click rest/choice/box/more"));
}

// With a limit of two minutes, one wait of 61 s stays below the 120 s and two on the same day pass
// it at 122. So "show rest" tells whether the first wait still counts after the step between them.
// Runs start on 2026-01-01.
TEST(DailyLimit, CountsTheTimeInFrontDayByDay) {
    // In the case with the clock far ahead, going back from 2030 to January 4 keeps the count, but
    // the day is now January 4. January 5 is then a later date and starts from zero, so the last
    // 61 s stay under the limit.
    struct Case {
        const char* what;
        const char* script;
        bool rest;
    };
    // clang-format off
    const Case cases[] = {
        {"a restart on the same date goes on from the count", "pref dailyMinutes int 2\nwait 61\nrestart\nwait 61", true},
        {"a new date starts a new day",                       "pref dailyMinutes int 2\nwait 61\ndate 2026-01-02\nrestart\nwait 61", false},
        {"the new date is seen without a restart",            "pref dailyMinutes int 2\nwait 61\ndate 2026-01-02\ntick\nwait 61", false},
        {"the clock set back gives no extra time",            "pref dailyMinutes int 2\ndate 2026-01-05\nwait 61\ndate 2026-01-04\nrestart\nwait 61", true},
        {"a clock once set far ahead does not hold the day",  "pref dailyMinutes int 2\ndate 2030-01-01\nwait 61\ndate 2026-01-04\nrestart\ndate 2026-01-05\nrestart\nwait 61", false},
        {"time not in front is not counted",                  "pref dailyMinutes int 1\nfront no\nwait 300", false},
        {"the count goes on in front again",                  "pref dailyMinutes int 1\nfront no\nwait 300\nfront yes\nwait 61", true},
        {"no limit, no goodnight",                            "wait 600", false},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(contains(run(c.script).lines, "show rest"), c.rest) << c.what;
    // left on overnight, the goodnight screen goes with the new day
    EXPECT_TRUE(contains(run("pref dailyMinutes int 1\nwait 61\ndate 2026-01-02\ntick").lines, "hide rest"));
}

TEST(DailyLimit, TheCountIsKeptOnceAMinute) {
    auto r = run("wait 185");
    std::vector<std::string> kept;
    for (const auto& line : r.lines)
        if (line.rfind("pref played", 0) == 0) kept.push_back(line);
    // 185 s hold three full minutes, and the last 5 s are not stored. The date is written once,
    // ahead of the first count. No limit is set here, so time is counted even without one.
    EXPECT_EQ(kept, (std::vector<std::string>{"pref playedDate 20260101", "pref playedSeconds 60",
                                              "pref playedSeconds 120", "pref playedSeconds 180"}));
}

TEST(DailyLimit, AtTheLimitAlreadyTheAppStartsOnTheGoodnightScreen) {
    // 600 stored seconds are the full ten minutes, and the stored date is the day the run starts
    // on, so the count is still valid and the limit is already reached.
    auto r = run("pref dailyMinutes int 10\npref playedDate int 20260101\npref playedSeconds int 600\ntick");
    EXPECT_TRUE(contains(r.lines, "show rest"));
    EXPECT_FALSE(contains(r.lines, "show timeSign"));
}

// What was explored: kept in explored.json beside the preferences, shown
// on the corner's page after a restart, and cleared there.
TEST(ExplorationLog, APageShowsTheLevelsWalkedThroughAfterARestartAndIsCleared) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("kidcards-explored-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RunnerOptions options;
    options.scene_file = kScene;
    options.prefs_dir = dir.string();
    options.setup = install_app_services;
    // Each call is a complete run of the app with an engine of its own. Only the folder carries
    // anything from one call to the next, which makes a second call a true restart.
    auto run_with_prefs = [&](const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        EXPECT_EQ(run_script(in, out, err, app_classes(), options), 0) << err.str();
        std::vector<std::string> lines;
        std::istringstream trace(out.str());
        for (std::string line; std::getline(trace, line);) lines.push_back(line);
        return lines;
    };
    // Opening a level already counts its first card as seen. Levels 4 and 6 get one more card
    // each, so they show 2 of 10 and the card that was heard; level 9 is only opened and left, so
    // it shows 1 of 10 and nothing heard. The tick after each click lets it take effect before the
    // next.
    std::string walk = "wait 1.5\n";
    for (const char* click : {"menu/levels/level4", "level4/cards/two", "level4/home", "menu/levels/level6",
                              "level6/cards/three", "level6/home", "menu/levels/level9", "level9/home"})
        walk += std::string("click ") + click + "\ntick\n";
    run_with_prefs(walk);
    ASSERT_TRUE(std::filesystem::exists(dir / "explored.json"));
    // The page is opened by a call and not by a press in the menu, so the script needs no answer
    // to the gate.
    const std::string page = "wait 1.5\ncall MainMenuManager.LevelSelection22\nclick level22/whatExplored\n";
    auto shown = run_with_prefs(page);
    EXPECT_TRUE(contains(shown, "show level22/explored"));
    EXPECT_TRUE(contains(shown, "text level22/explored/levels/line0 Fruits: 2 of 10 seen; heard Banana"));
    EXPECT_TRUE(contains(shown, "text level22/explored/levels/line1 Animals: 2 of 10 seen; heard Goat"));
    EXPECT_TRUE(contains(shown, "text level22/explored/levels/line2 Sports: 1 of 10 seen"));
    // Only three levels were walked through, so the fourth line is set to an empty text.
    EXPECT_TRUE(contains(shown, "text level22/explored/levels/line3 "));
    auto cleared = run_with_prefs(page + "click level22/explored/clear\nrestart\n" + page);
    // Twice: once right after the clearing and once when the page is opened after the restart. The
    // second shows that what was kept is gone, not just the text on the page.
    EXPECT_EQ(count(cleared, "text level22/explored/levels/line0 Nothing yet."), 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kc::testkit
