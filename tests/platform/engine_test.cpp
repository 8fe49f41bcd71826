#include <gtest/gtest.h>

#include "platform/format.h"
#include "tests/platform/probe.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

using Lines = std::vector<std::string>;

std::string tiny() { return read_text_file(KIDCARDS_TEST_FIXTURES "/tiny.json"); }

TraceResult run(const std::string& script) { return run_trace(probe_classes(), tiny(), script); }

TEST(Engine, CreationStepsRunAtLoadBeforeAnyFrame) {
    auto r = run("tick");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.lines, (Lines{"log info create menu", "frame 0", "log info start menu", "log info tick menu"}));
}

TEST(Engine, StartRunsOnceAndTicksOnlyWhileActive) {
    auto r = run("tick 3");
    EXPECT_EQ(r.lines, (Lines{"log info create menu", "frame 0", "log info start menu", "log info tick menu", "frame 1",
                              "log info tick menu", "frame 2", "log info tick menu"}));
}

TEST(Engine, StopKeepsTheStepsDoneBeforeIt) {
    // count 3 over panels of length 3 is fine; the target shows last.
    auto ok = run("click menu/go");
    EXPECT_EQ(without_frames(ok.lines), (Lines{"log info create menu", "hide level/card0", "hide level/card1",
                                               "hide level/card2", "show level/card1"}));
}

TEST(Engine, IndexOutsideTheArrayStopsTheOperationAndTheProgramGoesOn) {
    std::string scene = tiny();
    scene.replace(scene.find("\"count\": 3"), 10, "\"count\": 5");
    auto r = run_trace(probe_classes(), scene, "click menu/go\ncall Probe.say still here");
    EXPECT_EQ(without_frames(r.lines),
              (Lines{"log info create menu", "hide level/card0", "hide level/card1", "hide level/card2",
                     "stopped Probe.hide_all: panels[3] out of range (3 entries)", "log info still here"}));
}

TEST(Engine, MissingReferencesAndOtherFailuresStopWithTheirReason) {
    auto r = run("call Probe.fail_plainly\ncall Probe.say after");
    EXPECT_TRUE(contains(r.lines, "stopped Probe.fail_plainly: vector index"));
    EXPECT_TRUE(contains(r.lines, "log info after"));

    std::string scene = tiny();
    scene.replace(scene.find("\"channel\": \"level/voice\","), 25, "");
    auto missing = run_trace(probe_classes(), scene, "call Probe.play");
    EXPECT_TRUE(contains(missing.lines, "stopped Probe.play: channel is missing")) << missing.errors;
}

TEST(Engine, ClickReachesAButtonOnlyWhileItsNodeIsActive) {
    auto r = run("click level/next");
    EXPECT_TRUE(contains(r.lines, "ignored click level/next"));
    EXPECT_FALSE(contains(r.lines, "play level/voice"));
}

TEST(Engine, TimedWaitResumesOnTheFirstFrameAtOrAfterTheDeadline) {
    auto r = run("tick\ncall Probe.wait_then_log\nwait 1");
    // Started at frame 0 (clock 0): 0.5 s is frame 30.
    auto it = std::find(r.lines.begin(), r.lines.end(), "log info resumed");
    ASSERT_NE(it, r.lines.end());
    auto frame = std::find_if(std::make_reverse_iterator(it), r.lines.rend(),
                              [](const std::string& l) { return l.rfind("frame ", 0) == 0; });
    EXPECT_EQ(*frame, "frame 30");
}

TEST(Engine, ButtonArgumentsAndSliderValuesReachTheirOperations) {
    auto r = run("click menu/link\nslider menu/volume 0.25\nslider menu/volume 7");
    EXPECT_EQ(without_frames(r.lines),
              (Lines{"log info create menu", "url https://example.org/kidcards", "pref amount 0.25", "pref amount 1"}));
}

TEST(Engine, OnlyWebLinksAreOpenedAndARefusalSaysWhy) {
    struct Case {
        const char* url;
        const char* refusal;  // null: opened
    };
    const char* web_only = "only http and https links are opened";
    for (auto c :
         {Case{"https://example.org/a?b=c", nullptr}, Case{"HTTP://example.org", nullptr},
          Case{"https://example.org/a@b?c=@d", nullptr}, Case{"file:///etc/passwd", web_only},
          Case{"javascript:alert(1)", web_only}, Case{"example.org", web_only}, Case{"; rm -rf /", web_only},
          Case{"https://", "it names no host"}, Case{"https://exa mple.org", "it holds a space or a control character"},
          Case{"https://example.org/\u202Egpj.exe", "it holds a character that reorders text"},
          Case{"https://example.org/\u2066x", "it holds a character that reorders text"},
          Case{"https://example.org/\u0085x", "it holds a control character"}}) {
        auto r = run(std::string("call Probe.open ") + c.url);
        EXPECT_EQ(contains(r.lines, std::string("url ") + c.url), c.refusal == nullptr) << c.url;
        if (c.refusal) {
            EXPECT_TRUE(contains(r.lines, "log error refused to open \"" + printable(c.url) + "\": " + c.refusal))
                << c.url;
        }
    }
}

// The log never shows a link's user information (it may be a password) nor
// more than the first hundred characters of a long link.
TEST(Engine, ARefusedLinkIsLoggedWithoutItsUserInformationAndShortened) {
    auto r =
        run("call Probe.open https://user:secret@example.org/\ncall Probe.open https://www.facebook.com@evil.example/");
    EXPECT_TRUE(contains(r.lines,
                         "log error refused to open \"https://...@example.org/\": it carries a user name or password"));
    EXPECT_TRUE(contains(
        r.lines, "log error refused to open \"https://...@evil.example/\": it carries a user name or password"));
    for (auto& l : r.lines) EXPECT_EQ(l.find("secret"), std::string::npos) << l;
    std::string base = "https://example.org/";
    auto long_link = run("call Probe.open " + base + std::string(2001 - base.size(), 'a'));
    EXPECT_TRUE(contains(long_link.lines, "log error refused to open \"" + base + std::string(100 - base.size(), 'a') +
                                              "...\": it is longer than 2000 characters"));
}

TEST(Engine, LinksOver2000CharactersAreRefused) {
    std::string base = "https://example.org/";
    auto r = run("call Probe.open " + base + std::string(2000 - base.size(), 'a') + "\ncall Probe.open " + base +
                 std::string(2001 - base.size(), 'a'));
    int opened = 0, refused = 0;
    for (auto& l : r.lines) {
        opened += l.rfind("url ", 0) == 0;
        refused += l.rfind("log error refused to open", 0) == 0;
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(refused, 1);
}

TEST(Engine, AnEchoedValueCannotForgeATraceLine) {
    // A link from the scene, with a line break, a NUL and a bidirectional
    // override in it.
    std::string scene = tiny();
    scene.replace(scene.find("https://example.org/kidcards"), 28,
                  "https://example.org/\\nurl https://evil.example/\\u0000\\u202E\\\\");
    auto r = run_trace(probe_classes(), scene, "click menu/link");
    EXPECT_FALSE(contains(r.lines, "url https://evil.example/"));
    EXPECT_TRUE(contains(r.lines,
                         "log error refused to open \"https://example.org/\\nurl https://evil.example/\\x00"
                         "\\u{202E}\\\\\": it holds a character that reorders text"))
        << r.errors;
}

TEST(Engine, RestartPutsClassWideValuesBackAndKeepsThePreferences) {
    auto r = run("call Probe.bump\ncall Probe.bump\nrestart\ncall Probe.bump");
    EXPECT_EQ(without_frames(r.lines), (Lines{"log info create menu", "pref counter 1", "pref counter 2",
                                              "log info create menu", "pref counter 1"}));
}

TEST(Engine, RestartOfASceneFromAFileReadsTheFileAgain) {
    auto r = run_trace_file(probe_classes(), KIDCARDS_TEST_FIXTURES "/tiny.json",
                            "call Probe.bump\nrestart\ncall Probe.bump");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(without_frames(r.lines),
              (Lines{"log info create menu", "pref counter 1", "log info create menu", "pref counter 1"}));
}

TEST(Engine, NumbersInTheTraceReadBackExactly) {
    auto r = run("slider menu/volume 0.1\nslider menu/volume 0.3333333432674408");
    EXPECT_TRUE(contains(r.lines, "pref amount 0.1"));
    EXPECT_TRUE(contains(r.lines, "pref amount 0.33333334"));
}

}  // namespace
}  // namespace kc::testkit
