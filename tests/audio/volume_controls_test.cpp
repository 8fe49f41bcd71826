#include <gtest/gtest.h>

#include "app/audio/audio.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

using Lines = std::vector<std::string>;

const ClassRegistry& audio_classes() { return classes_of<register_audio>(); }

// Each control sits on the node of the channel it governs; the sound slider
// starts where the scene puts it. The channels and the music slider start
// away from 1, so that the first tick's change to the stored volume shows:
// a volume or slider line is traced only when the value changes.
const char* const settings_scene = R"({"nodes": [
  {"name": "music", "audio": {"loop": true, "volume": 0.8},
   "controllers": [{"class": "volumeManager", "fields": {"slider": "settings/music"}}]},
  {"name": "sound", "audio": {"volume": 0.7},
   "controllers": [{"class": "soundManager", "fields": {"slider": "settings/sound"}}]},
  {"name": "settings", "children": [
    {"name": "music", "slider": {"value": 0.3, "changed": {"call": "volumeManager.SetVolume"}}},
    {"name": "sound", "slider": {"value": 0.6, "changed": {"call": "soundManager.SetVolume"}}}]}
]})";

TraceResult run(const std::string& script, const std::string& scene = settings_scene) {
    auto r = run_trace(audio_classes(), scene, script);
    EXPECT_EQ(r.status, 0) << r.errors;
    return r;
}

TEST(VolumeControls, WithNothingStoredBothChannelsPlayAtFullVolume) {
    // The second tick sets the same values again: nothing changes, nothing is traced.
    EXPECT_EQ(run("tick 2").lines,
              (Lines{"frame 0", "volume music 1", "slider settings/music 1", "volume sound 1", "frame 1"}));
}

TEST(VolumeControls, MusicVolumeAppliesFromTheNextTickAndSurvivesARestart) {
    // The user's move already put the slider at 0.25, so only the channel follows.
    auto r = run("tick\nslider settings/music 0.25\ntick\nrestart\ntick");
    EXPECT_EQ(r.lines, (Lines{"frame 0", "volume music 1", "slider settings/music 1", "volume sound 1",
                              "pref musicVol 0.25",  // the channel keeps its volume until the next tick
                              "frame 1", "volume music 0.25", "frame 0", "volume music 0.25",
                              "slider settings/music 0.25", "volume sound 1"}));
}

TEST(VolumeControls, SoundVolumeSurvivesARestartWhileItsSliderStaysWhereTheSceneSetsIt) {
    auto r = run("tick\nslider settings/sound 0.25\ntick\nrestart\ntick");
    EXPECT_EQ(r.lines, (Lines{"frame 0", "volume music 1", "slider settings/music 1", "volume sound 1",
                              "pref soundVol 0.25", "frame 1", "volume sound 0.25", "frame 0", "volume music 1",
                              "slider settings/music 1", "volume sound 0.25"}));
}

TEST(VolumeControls, TheStoreIsReadAfreshAndKeepsValuesOutsideTheRangeUnchanged) {
    auto r =
        run("tick\npref musicVol float 0.5\ntick\ncall volumeManager.SetVolume 1.5\n"
            "call soundManager.SetVolume -0.25\ntick");
    EXPECT_EQ(after(r.lines, "frame 1"),
              (Lines{"volume music 0.5", "slider settings/music 0.5", "pref musicVol 1.5", "pref soundVol -0.25"}));
    EXPECT_EQ(after(r.lines, "frame 2"),
              (Lines{"volume music 1.5", "slider settings/music 1.5", "volume sound -0.25"}));
}

TEST(VolumeControls, ATickStopsWhereAMissingChannelOrSliderIsUsed) {
    const std::string scene = R"({"nodes": [
      {"name": "music", "controllers": [{"class": "volumeManager", "fields": {"slider": "music/slider"}}],
       "children": [{"name": "slider", "slider": {}}]},
      {"name": "sound", "controllers": [{"class": "soundManager"}]},
      {"name": "loose", "audio": {"volume": 0.5}, "controllers": [{"class": "volumeManager"}]}]})";
    EXPECT_EQ(run("tick", scene).lines, (Lines{"frame 0", "stopped volumeManager.tick: audio is missing",
                                               "stopped soundManager.tick: audio is missing", "volume loose 1",
                                               "stopped volumeManager.tick: slider is missing"}));
}

}  // namespace
}  // namespace kc::testkit
