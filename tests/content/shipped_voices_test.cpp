// What a child hears in the shipped scene: opening a card level plays its
// intro (which ends with the first card's word), a tap on the big card says
// its word again, the gallery's pictures say theirs, and the Android back key
// silences a lesson's narration before the menu hides the lesson.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

const std::string kScene = KIDCARDS_CONTENT_DIR "/scene.json";

std::vector<std::string> run(const std::string& script) {
    auto r = run_trace_file(app_classes(), kScene, "wait 1.5\n" + script, install_app_services);
    EXPECT_EQ(r.status, 0) << r.errors;
    for (const auto& line : r.lines) EXPECT_NE(line.rfind("stopped ", 0), 0u) << line;
    return r.lines;
}

TEST(ShippedVoices, TheCardSaysItsWordWhenTappedAndTheGalleryItsPictures) {
    struct Case {
        const char* script;
        const char* heard;
    };
    const Case cases[] = {
        {"click menu/levels/level6\ntick\nclick level6/panels/card0/say\ntick\n", "play audio/animals/0"},
        {"click menu/levels/level2\ntick\nclick Level2/b\ntick\nclick Level2/panels/card1/say\ntick\n",
         "play audio/level2/1"},
        {"click menu/levels/level18\ntick\nclick level18/panels/card0/say\ntick\n", "play audio/WeekDaysView/0"},
        {"click menu/levels/level20\ntick\nclick level20/gallery/strip/item0\ntick\n", "play audio/wildanimas/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto lines = run(c.script);
        EXPECT_TRUE(contains(lines, c.heard)) << c.heard;
    }
}

TEST(ShippedVoices, OpeningACardLevelPlaysItsIntro) {
    auto lines = run("click menu/levels/level4\ntick\n");
    EXPECT_TRUE(contains(lines, "play audio/intro/level4"));
}

TEST(ShippedVoices, TheBackKeyStopsTheLessonsNarrationBeforeTheMenuHidesIt) {
    for (const char* level : {"Level2", "Level3", "level16", "level23"}) {
        SCOPED_TRACE(level);
        std::string n(level);
        std::string tile = "menu/levels/level" + n.substr(5);
        auto lines = run("platform android\nclick " + tile + "\ntick\nkey back down\ntick\nkey back up\ntick\n");
        auto hide = std::find(lines.begin(), lines.end(), "hide " + n);
        ASSERT_NE(hide, lines.end()) << "the back key did not return to the menu";
        // in the frame that hides the level, the lesson's own stop comes first
        auto frame = std::find_if(std::make_reverse_iterator(hide), lines.rend(), [](const std::string& l) {
                         return l.rfind("frame ", 0) == 0;
                     }).base();
        auto stop = std::find_if(frame, hide, [&](const std::string& l) { return l.rfind("stop audio/", 0) == 0; });
        EXPECT_NE(stop, hide) << "no narration stopped in that frame before the level was hidden";
    }
}

}  // namespace
}  // namespace kc::testkit
