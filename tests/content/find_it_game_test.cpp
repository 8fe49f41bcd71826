// The find-it games of the shipped scene, played through the runner: every
// level's game asks, is answered and gives its sticker; misses never end a
// round; the book keeps what was earned across a restart; the parents'
// corner turns the games off and empties the book.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/lessons/lesson_table.h"
#include "app/lessons/stickers.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

const std::string kScene = KIDCARDS_CONTENT_DIR "/scene.json";
// A right answer's next question comes 1.2 s later, or 3.5 s after a letter.
const std::string kNextQuestion = "wait 3.6";

TraceResult run(const std::string& script) {
    return run_trace_file(app_classes(), kScene, script, install_app_services);
}

std::string screen_of(int level) { return std::string(level_table().at(static_cast<std::size_t>(level - 1)).screen); }

std::string open_game(int level) {
    return "click menu/levels/level" + std::to_string(level) + "\ntick\nclick " + screen_of(level) + "/play\ntick\n";
}

// The path the last "ask" line names, or "" when none.
std::string last_asked(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->rfind("ask ", 0) == 0) return it->substr(it->rfind(' ') + 1);
    return "";
}

int count_starting(const std::vector<std::string>& lines, const std::string& head) {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(head, 0) == 0;
    return n;
}

// Answers a level's game right until its sticker comes, reading each
// question from the trace: the runner's choices are the same on every run.
std::string answered_round(int level) {
    std::string script = open_game(level);
    for (int question = 0; question < 8; ++question) {
        auto r = run("wait 1.5\n" + script);
        EXPECT_EQ(r.status, 0) << r.errors;
        if (contains(r.lines, "sticker " + std::to_string(level) + " 1")) return script;
        std::string path = last_asked(r.lines);
        EXPECT_FALSE(path.empty()) << "level " << level << " asked nothing";
        script += "click " + path + "\n" + kNextQuestion + "\n";
    }
    ADD_FAILURE() << "level " << level << " gave no sticker";
    return script;
}

TEST(FindItGame, EveryLevelsGameAsksFiveQuestionsAndGivesASticker) {
    std::string script = "wait 1.5\n";
    for (const StickerPage& page : sticker_pages())
        script += answered_round(page.level) + "click game/reward/home\ntick\nclick " + screen_of(page.level) +
                  "/home\ntick\n";
    auto r = run(script);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(count_starting(r.lines, "sticker "), int(sticker_pages().size()));
    EXPECT_EQ(count_starting(r.lines, "answer wrong "), 0);
    for (const StickerPage& page : sticker_pages()) {
        EXPECT_TRUE(contains(r.lines, "sticker " + std::to_string(page.level) + " 1")) << page.level;
        // Five questions (the seasons have four cards), no card asked twice.
        std::set<std::string> asked;
        bool started = false;
        for (const auto& l : r.lines) {
            if (l == "show " + screen_of(page.level)) started = true;
            if (started && l.rfind("ask ", 0) == 0) {
                EXPECT_TRUE(asked.insert(l.substr(4, l.rfind(' ') - 4)).second) << page.level << ": " << l;
            }
            if (started && l.rfind("sticker ", 0) == 0) break;
        }
        EXPECT_EQ(asked.size(), page.level == 15 ? 4u : 5u) << page.level;
    }
    for (const auto& line : r.lines) {
        EXPECT_NE(line.rfind("stopped ", 0), 0u) << line;
        EXPECT_NE(line.rfind("ignored click ", 0), 0u) << line;
    }
}

// The generator gives every level with cards a game (the Urdu board and
// every lesson on a screen of its own); each needs its page of the book.
TEST(FindItGame, EveryLevelWithCardsHasAPageInTheStickerBook) {
    for (const LevelRow& row : level_table()) {
        bool cards = row.level == 1 || (row.has_lesson() && !row.panels.empty());
        EXPECT_EQ(sticker_page(row.level) != nullptr, cards)
            << "level " << row.level
            << (cards ? " has a game but no page: add KC_SETTING(stickers" : " has a page but no game: remove stickers")
            << row.level << ") to platform/settings.def, its row to README.md and its page to app/lessons/stickers.cpp";
    }
}

TEST(FindItGame, MissesNeverEndARoundAndTheRightCardGlows) {
    const std::string start = "wait 1.5\n" + open_game(6);
    auto first = run(start);
    std::string right = last_asked(first.lines);
    ASSERT_FALSE(right.empty());
    std::string wrong =
        right.back() == '0' ? right.substr(0, right.size() - 1) + "1" : right.substr(0, right.size() - 1) + "0";
    std::string script = start;
    for (int i = 0; i < 20; ++i) script += "click " + wrong + "\ntick 30\n";
    auto r = run(script);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(count_starting(r.lines, "answer wrong " + wrong), 20);
    EXPECT_EQ(count_starting(r.lines, "answer right "), 0);
    EXPECT_EQ(count_starting(r.lines, "sticker "), 0);
    EXPECT_EQ(count_starting(r.lines, "ask "), 1) << "a miss moved on to another question";
    EXPECT_TRUE(contains(r.lines, "show " + right + "/glow"));
    auto then = run(script + "click " + right + "\ntick\n");
    EXPECT_TRUE(contains(then.lines, "answer right " + right));
}

TEST(FindItGame, TheBookShowsWhatWasEarnedAfterARestart) {
    std::string script = "wait 1.5\n" + answered_round(6) + "restart\nwait 1.5\nclick menu/book\ntick\n";
    auto r = run(script);
    ASSERT_EQ(r.status, 0) << r.errors;
    int page = 0;
    while (sticker_pages()[std::size_t(page)].level != 6) ++page;
    const std::string places = "stickerBook/pages/page" + std::to_string(page) + "/place";
    auto opened = after(r.lines, "restart");
    EXPECT_TRUE(contains(r.lines, "show " + places + "0/sticker"));
    EXPECT_TRUE(contains(r.lines, "hide " + places + "1/sticker"));
    EXPECT_TRUE(contains(r.lines, "show stickerBook"));
}

TEST(FindItGame, AFullPageStaysFull) {
    std::string script = "pref stickers6 int 4\nwait 1.5\n" + answered_round(6);
    auto r = run(script);
    // A round on a full page still ends with a sticker, and the page holds no more.
    EXPECT_TRUE(contains(r.lines, "sticker 6 4"));
    EXPECT_FALSE(contains(r.lines, "pref stickers6 5"));
}

TEST(FindItGame, TheBackKeyLeavesTheGameForItsLevel) {
    auto r = run("platform android\nwait 1.5\n" + open_game(6) + "key back down\ntick 3\nkey back up\ntick\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(contains(r.lines, "hide game"));
    EXPECT_FALSE(contains(r.lines, "hide level6")) << "the back key left the level too";
    auto again = run("platform android\nwait 1.5\n" + open_game(6) +
                     "key back down\ntick 3\nkey back up\ntick\nkey back down\ntick 3\n");
    EXPECT_TRUE(contains(again.lines, "hide level6")) << "a second press leaves the level";
}

// Leaving the level while its game is open (the Android back key held on)
// is the menu's return as ever, and the game goes with the level.
TEST(FindItGame, LeavingTheLevelClosesItsGame) {
    auto r = run("wait 1.5\n" + open_game(6) + "call MainMenuManager.back\ntick\nclick menu/levels/level6\ntick\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    auto returned = after(r.lines, "hide level6");
    EXPECT_TRUE(contains(returned, "hide game"));
    EXPECT_TRUE(contains(r.lines, "pref check_ads 2")) << "the return's ad offer";
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "show game"), 1) << "the level opened again without its game";
}

TEST(FindItGame, TheCornerTurnsTheGamesOffAndEmptiesTheBook) {
    auto r = run("pref stickers6 int 2\nwait 1.5\ncall grownUpSettings.toggle_games\n" + open_game(6) +
                 "click menu/book\ntick\ncall grownUpSettings.empty_sticker_book\ncall grownUpSettings.toggle_games\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(contains(r.lines, "pref games 0"));
    EXPECT_TRUE(contains(r.lines, "hide level6/play"));
    EXPECT_TRUE(contains(r.lines, "hide menu/book"));
    EXPECT_TRUE(contains(r.lines, "ignored click level6/play"));
    EXPECT_EQ(count_starting(r.lines, "ask "), 0);
    EXPECT_TRUE(contains(r.lines, "pref stickers6 0"));
    EXPECT_EQ(count_starting(r.lines, "pref stickers"), 1) << "only the page that held stickers is written";
    EXPECT_TRUE(contains(r.lines, "pref games 1"));
    EXPECT_TRUE(contains(r.lines, "show level6/play"));
}

}  // namespace
}  // namespace kc::testkit
