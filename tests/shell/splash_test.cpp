/*
 * Runs the splash controller headlessly and compares its trace with the expected lines. Each test
 * builds a JSON scene whose fields refer to nodes by name, passes it to run_trace with a short
 * script, and picks lines out of the result with after or without_frames. The order matters: panel
 * shown, music paused, start logged, then 1.3 seconds later panel hidden, music played, finish
 * logged.
 */
#include <gtest/gtest.h>

#include "app/shell/shell.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

using Lines = std::vector<std::string>;

// Stands in for whatever pauses the music while the splash waits (a level
// opened from the menu).
class MusicPauser : public Controller {
public:
    Ref<AudioChannel> music;
    void pause() { music->pause(); }
};

void register_music_pauser(ClassRegistry& r) {
    r.add(ClassBuilder<MusicPauser>("MusicPauser")
              .field("music", &MusicPauser::music)
              .op("pause", &MusicPauser::pause)
              .build());
}

const ClassRegistry& splash_classes() { return classes_of<register_splash, register_music_pauser>(); }

// The argument is pasted as it is between the braces of splashManager's fields, so it must be
// comma-separated JSON pairs; leaving a pair out leaves that reference unset.
std::string splash_scene(const std::string& fields = R"("SplashPanel": "splash", "bgMusic": "music")") {
    return R"({"nodes": [
      {"name": "music", "audio": {"loop": true}},
      {"name": "splash", "shown": false},
      {"name": "app", "controllers": [{"class": "splashManager", "fields": {)" +
           fields + R"(}}, {"class": "MusicPauser", "fields": {"music": "music"}}]}]})";
}

float timestamp(const std::string& line) { return std::stof(line.substr(line.rfind(' ') + 1)); }

TEST(Splash, ThePanelHidesAndTheMusicPlaysWhenTheWaitEnds) {
    auto r = run_trace(splash_classes(), splash_scene(), "wait 2");
    ASSERT_EQ(r.status, 0) << r.errors;
    const Lines started = {"show splash", "pause music", "log info Started Coroutine at timestamp : 0"};
    const Lines finished = {"hide splash", "play music", "log info Finished Coroutine at timestamp : 1.3"};
    EXPECT_EQ(after(r.lines, "frame 0"), started);
    // Finishing on frame 78 fits 1.3 seconds at 60 frames a second (78 / 60), so frame 77 must
    // still be silent.
    EXPECT_EQ(after(r.lines, "frame 77"), Lines{});
    EXPECT_EQ(after(r.lines, "frame 78"), finished);
    Lines expected = started;
    expected.insert(expected.end(), finished.begin(), finished.end());
    EXPECT_EQ(without_frames(r.lines), expected) << "the tick changes nothing, before or after";
    EXPECT_GE(timestamp(finished[2]) - timestamp(started[2]), 1.3f);
}

TEST(Splash, TheMusicPlaysAtTheEndEvenIfSomethingPausedItMeanwhile) {
    auto r = run_trace(splash_classes(), splash_scene(), "tick\ncall MusicPauser.pause\nwait 1.3");
    EXPECT_EQ(without_frames(r.lines),
              (Lines{"show splash", "pause music", "log info Started Coroutine at timestamp : 0", "pause music",
                     "hide splash", "play music", "log info Finished Coroutine at timestamp : 1.3"}));
}

TEST(Splash, AMissingReferenceStopsTheStartBeforeAnyWait) {
    struct Case {
        const char* fields;
        Lines expected;
    };
    // Without SplashPanel nothing is shown, but without bgMusic the panel is already up when the
    // start stops. The two-second script outlasts the wait, so finish lines would show if it had
    // begun.
    const Case cases[] = {
        {R"("bgMusic": "music")", {"stopped splashManager.start: SplashPanel is missing"}},
        {R"("SplashPanel": "splash")", {"show splash", "stopped splashManager.start: bgMusic is missing"}},
    };
    for (const auto& c : cases) {
        auto r = run_trace(splash_classes(), splash_scene(c.fields), "wait 2");
        EXPECT_EQ(without_frames(r.lines), c.expected) << c.fields;
    }
}

}  // namespace
}  // namespace kc::testkit
