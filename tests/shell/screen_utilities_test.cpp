/*
 * Puts small controllers into scenes with one or two nodes, runs a script on them and compares the
 * printed lines. The tests go through run(), which demands a clean exit status and returns the
 * trace. Frame lines are kept where the timing matters and stripped by without_frames elsewhere.
 */
#include <gtest/gtest.h>

#include "app/shell/shell.h"
#include "platform/format.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

using Lines = std::vector<std::string>;

const ClassRegistry& utility_classes() { return classes_of<register_screen_utilities>(); }

Lines run(const std::string& scene, const std::string& script) {
    auto r = run_trace(utility_classes(), scene, script);
    // A failed status is reported without ending the run, so the caller's comparison still shows
    // the lines. An operation that prints "stopped" leaves the status at 0, as the tests for a
    // missing view and a missing camera rely on.
    EXPECT_EQ(r.status, 0) << r.errors;
    return r.lines;
}

// Without a platform line the held key does nothing, while calling quiting directly quits there
// too. In kiosk mode the single quit line comes from the call, not from the three ticks with the
// key held.
TEST(QuitUtility, TheHeldBackKeyQuitsOnAndroidOnly) {
    const std::string scene = R"({"nodes": [{"name": "app", "controllers": [{"class": "quit"}]}]})";
    EXPECT_EQ(run(scene, "platform android\ntick\nkey back down\ntick"), (Lines{"frame 0", "frame 1", "quit"}));
    EXPECT_EQ(run(scene, "key back down\ntick 3"), (Lines{"frame 0", "frame 1", "frame 2"}));
    EXPECT_EQ(without_frames(run(scene, "call quit.quiting")), (Lines{"quit"}));
    // In kiosk mode the back key leads nowhere; a button (behind the grown-ups' gate) still quits.
    EXPECT_EQ(
        without_frames(run(scene, "pref kiosk int 1\nplatform android\nkey back down\ntick 3\ncall quit.quiting")),
        (Lines{"quit"}));
}

// The view's node sits at x 1000.0001 (a world x with more than seven
// significant digits, written with seven).
std::string scroll_scene(float x, float y) {
    return R"({"nodes": [{"name": "level", "rect": [1000, 0, 0, 0], "children": [
      {"name": "gallery", "rect": [0.0001, 0, 0, 0], "scroll": {"x": )" +
           shortest(x) + R"(, "y": )" + shortest(y) + R"(},
       "controllers": [{"class": "scroll", "fields": {"s": "level/gallery"}}]}]}]})";
}

// A step is 0.15 and also sets y to 0. Within a small tolerance of an end nothing happens:
// 0.000001 counts as the left end, 0.00002 does not. Both coordinates decide, so (0, 1) is not the
// left end and steps to -0.15. Expected values are computed in float, so that they round as the
// controller's do.
TEST(ScrollButtons, StepsByAFixedShareUnlessAtThatEndAndLogsOnlyRightSteps) {
    struct Case {
        float x, y;
        const char* op;
        Lines expected;
    };
    const std::string moved = "scroll level/gallery ";
    const Case cases[] = {
        {0, 0, "scrolltoleft", {}},
        {1, 0, "scrolltoright", {}},
        {0.000001f, 0.000001f, "scrolltoleft", {}},
        {1.000009f, 0, "scrolltoright", {}},
        {0.00002f, 0, "scrolltoleft", {moved + shortest(0.00002f - 0.15f) + " 0"}},
        {0.1f, 0, "scrolltoleft", {moved + shortest(0.1f - 0.15f) + " 0"}},
        {0.9f, 0, "scrolltoright", {moved + shortest(0.9f + 0.15f) + " 0", "log info 1000"}},
        {0, 1, "scrolltoleft", {moved + "-0.15 0"}},
        {1, 1, "scrolltoright", {moved + "1.15 0", "log info 1000"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(without_frames(run(scroll_scene(c.x, c.y), std::string("call scroll.") + c.op)), c.expected)
            << c.op << " at (" << c.x << ", " << c.y << ")";
    }
}

TEST(ScrollButtons, RepeatedStepsGoPastTheEndUnclamped) {
    auto lines = without_frames(run(scroll_scene(0.2f, 0), "call scroll.scrolltoleft\ncall scroll.scrolltoleft"));
    // The first step goes from 0.2 to 0.05 and the second to -0.1. Subtracting 0.15 twice keeps
    // the float rounding of two steps, which a single subtraction of 0.3 might not match.
    const float once = 0.2f - 0.15f;
    EXPECT_EQ(lines, (Lines{"scroll level/gallery " + shortest(once) + " 0",
                            "scroll level/gallery " + shortest(once - 0.15f) + " 0"}));
    const std::string no_view = R"({"nodes": [{"name": "b", "controllers": [{"class": "scroll"}]}]})";
    EXPECT_EQ(without_frames(run(no_view, "call scroll.scrolltoright")),
              (Lines{"stopped scroll.scrolltoright: s is missing"}));
}

// The height is twice the orthographic size and the width is the height times the screen's aspect:
// size 5 at 1080 by 1920 gives 10 and 5.625. "run" is logged before the camera is looked up, so it
// appears without one too, and the tick stops anew on each frame.
TEST(CameraQuad, ScalesItsNodeToTheCameraViewAndFollowsChangesOnTheNextFrame) {
    const std::string scene =
        R"({"camera": {"orthographic_size": 5}, "nodes": [{"name": "backdrop", "controllers": [{"class": "quad"}]}]})";
    EXPECT_EQ(run(scene, "screen 1080 1920\ntick\ncamera 6\ntick\nscreen 1920 1080\ntick"),
              (Lines{"frame 0", "log info run", "scale backdrop 5.625 10 1", "frame 1", "log info run",
                     "scale backdrop 6.75 12 1", "frame 2", "log info run", "scale backdrop 21.333334 12 1"}));
    const std::string no_camera = R"({"nodes": [{"name": "backdrop", "controllers": [{"class": "quad"}]}]})";
    EXPECT_EQ(run(no_camera, "tick 2"),
              (Lines{"frame 0", "log info run", "stopped quad.tick: the main camera is missing", "frame 1",
                     "log info run", "stopped quad.tick: the main camera is missing"}));
}

// A field left out keeps its default link. A link of another kind is refused when it is opened,
// with an error line, and the good link beside it still works.
TEST(OutsideLinks, OpenTheConfiguredWebLinksAndRefuseAnythingElse) {
    const std::string defaults = R"({"nodes": [{"name": "about", "controllers": [{"class": "fb"}]}]})";
    EXPECT_EQ(without_frames(run(defaults, "call fb.facebook\ncall fb.youtube")),
              (Lines{"url https://www.facebook.com/", "url https://www.youtube.com/"}));
    const std::string configured = R"({"nodes": [{"name": "about", "controllers": [{"class": "fb", "fields": {
        "facebook_link": "https://example.org/kidcards", "youtube_link": "file:///etc/passwd"}}]}]})";
    EXPECT_EQ(without_frames(run(configured, "call fb.facebook\ncall fb.youtube")),
              (Lines{"url https://example.org/kidcards",
                     "log error refused to open \"file:///etc/passwd\": only http and https links are opened"}));
}

TEST(AdTestButton, StopsWhenThereIsNoAdManager) {
    const std::string scene = R"({"nodes": [{"name": "debug", "controllers": [{"class": "test"}]}]})";
    auto lines = without_frames(run(scene, "call test.n"));
    // Ends the test when the count is wrong, as lines[0] needs a line to exist. The check after it
    // pins just the beginning, leaving the wording of the reason free.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("stopped test.n: ", 0), 0u) << lines[0];
}

}  // namespace
}  // namespace kc::testkit
