/*
 * Runs short scripts against the tiny scene and compares the status, the error text and the trace.
 * A line that is wrong in itself stops the script before anything runs, so the trace is empty. A
 * line that is well formed but names something the scene lacks stops the run where it stands,
 * after the lines before it have run. The remaining tests cover preferences set ahead of the first
 * command and the number of frames a wait takes.
 */
#include <gtest/gtest.h>

#include "tests/platform/probe.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

TEST(Runner, MalformedLinesStopWithTheirLineNumberBeforeAnythingRuns) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"tick\njump", "error: 2: unknown command \"jump\"\n"},
        {"# comment\n\ntick x", "error: 3: expected a frame count, found \"x\"\n"},
        {"tick -1", "error: 1: expected a frame count, found \"-1\"\n"},
        {"wait", "error: 1: usage: wait SECONDS\n"},
        {"key home down", "error: 1: usage: key back down|up\n"},
        {"platform ios", "error: 1: usage: platform android|other\n"},
        {"ad video succeed", "error: 1: unknown ad format \"video\" (banner, interstitial or rewarded)\n"},
        {"ad banner maybe", "error: 1: expected succeed or fail, found \"maybe\"\n"},
        {"pref check_ads long 3", "error: 1: expected int or float, found \"long\"\n"},
        {"pref check_ads int 3.5", "error: 1: expected a 32-bit integer, found \"3.5\"\n"},
        {"pref check_ads int 2147483648", "error: 1: expected a 32-bit integer, found \"2147483648\"\n"},
        {"slider menu/volume loud", "error: 1: expected a number, found \"loud\"\n"},
        {"call Probe", "error: 1: expected CLASS.OPERATION, found \"Probe\"\n"},
        {"call Lion.roar", "error: 1: unknown class \"Lion\"\n"},
        {"call Probe.roar", "error: 1: class \"Probe\" has no operation \"roar\"\n"},
        {"call Probe.play now", "error: 1: Probe.play takes no argument\n"},
        {"call Probe.set_amount", "error: 1: Probe.set_amount takes one number\n"},
        {"restart now", "error: 1: usage: restart\n"},
    };
    const std::string scene = read_text_file(KIDCARDS_TEST_FIXTURES "/tiny.json");
    for (const auto& c : cases) {
        auto r = run_trace(probe_classes(), scene, c.script);
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_EQ(r.errors, c.error) << c.script;
        EXPECT_TRUE(r.lines.empty()) << c.script;
    }
}

TEST(Runner, LinesThatNameWhatTheSceneLacksStopWhereTheyAre) {
    const std::string scene = read_text_file(KIDCARDS_TEST_FIXTURES "/tiny.json");
    auto r = run_trace(probe_classes(), scene, "tick\nclick menu/nothing\ntick");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors, "error: 2: no node at \"menu/nothing\"\n");
    EXPECT_EQ(r.lines.back(), "log info tick menu");

    // Here the node exists but has no button, which is a different error from a missing node.
    auto no_button = run_trace(probe_classes(), scene, "click menu");
    EXPECT_EQ(no_button.errors, "error: 1: node \"menu\" has no button\n");
}

TEST(Runner, DeviceLinesBeforeTheFirstCommandSetUpTheProgramsStart) {
    const std::string scene = read_text_file(KIDCARDS_TEST_FIXTURES "/tiny.json");
    // The pref line takes effect before the scene's objects use the store, so the first call
    // already finds 41.
    auto r = run_trace(probe_classes(), scene, "pref counter int 41\ncall Probe.show_counter");
    EXPECT_EQ(without_frames(r.lines), (std::vector<std::string>{"log info create menu", "log info 41"}));
}

TEST(Runner, WaitRunsFramesUntilTheClockHasAdvancedEnough) {
    const std::string scene = read_text_file(KIDCARDS_TEST_FIXTURES "/tiny.json");
    // The tick is frame 0. At 60 frames a second the wait then needs 0.1 * 60 = 6 more frames,
    // numbered 1 to 6.
    auto r = run_trace(probe_classes(), scene, "tick\nwait 0.1");
    // From frame 0 (clock 0), 0.1 s is reached at frame 6.
    EXPECT_EQ(r.lines[r.lines.size() - 2], "frame 6");
}

}  // namespace
}  // namespace kc::testkit
