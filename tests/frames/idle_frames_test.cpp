// The program may sleep through frames that would only repeat the last one.
// Proof on the shipped scene: a run that lets every idle frame go
// (Engine::idle_until) traces exactly what the frame-by-frame run traces,
// less the frames it let go, and those held only repeats of values already
// set; the scene after every frame is the same in both runs.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/headless/headless_backend.h"

namespace kc {
namespace {

using Lines = std::vector<std::string>;

// What the user does before a frame.
struct Input {
    long long frame;
    std::string what;  // "click PATH", "slider PATH VALUE", "back down|up", "android"
};

// Everything about the scene that can be seen or heard.
std::string snapshot(const Scene& scene) {
    std::ostringstream out;
    for (const auto& n : scene.nodes()) {
        out << n->path() << (n->shown() ? " s" : " h") << (n->active() ? "a" : "-");
        if (n->image && n->image->picture()) out << " i=" << n->image->picture()->name();
        if (n->slider) out << " v=" << shortest(n->slider->value());
        if (n->scroll) out << " x=" << shortest(n->scroll->x()) << ',' << shortest(n->scroll->y());
        if (n->audio) out << " a=" << int(n->audio->state()) << ',' << shortest(n->audio->volume());
        out << " k=" << shortest(n->scale_x) << ',' << shortest(n->scale_y) << '\n';
    }
    return out.str();
}

struct Recording {
    Lines trace;
    std::map<long long, std::string> scene_after;  // frame -> snapshot
    std::vector<long long> skipped;
};

Lines split(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

Recording record(const std::vector<Input>& inputs, long long frames, bool let_idle_frames_go) {
    std::ostringstream out;
    HeadlessBackend backend(out);
    MemoryPrefs prefs;
    Engine engine(backend, prefs, app_classes(), install_app_services);
    engine.set_always_tick(!let_idle_frames_go);
    engine.load_file(KIDCARDS_CONTENT_DIR "/scene.json");
    Recording r;
    std::size_t next = 0;
    for (long long f = 0; f < frames; ++f) {
        // The input's effects go in a block of their own, not the last frame's.
        if (next < inputs.size() && inputs[next].frame == f) out << "input " << f << '\n';
        for (; next < inputs.size() && inputs[next].frame == f; ++next) {
            std::istringstream words(inputs[next].what);
            std::string verb, arg;
            words >> verb >> arg;
            if (verb == "click") {
                engine.click(*engine.scene().find(arg));
            } else if (verb == "slider") {
                float value = 0;
                words >> value;
                engine.move_slider(*engine.scene().find(arg)->slider, value);
            } else if (verb == "back") {
                backend.set_back_held(arg == "down");
                engine.input_changed();
            } else if (verb == "android") {
                backend.set_android(true);
                engine.input_changed();
            }
        }
        // Every second idle frame is let go by the caller (as the program's
        // loop does), the others by run_frame itself, which then only traces
        // the frame line.
        auto idle = engine.idle_until();
        float clock = float(double(f) / 60.0);
        if (let_idle_frames_go && idle && clock < *idle) {
            r.skipped.push_back(f);
            if (f % 2) engine.skip_frame();
            else engine.run_frame();
        } else {
            engine.run_frame();
        }
        r.scene_after[f] = snapshot(engine.scene());
    }
    r.trace = split(out.str());
    return r;
}

// The trace cut into frames and inputs ("frame 3", "input 4"); "" holds
// what comes before the first frame.
std::map<std::string, Lines> by_frame(const Lines& trace) {
    std::map<std::string, Lines> blocks;
    std::string at;
    for (const auto& line : trace) {
        if (line.rfind("frame ", 0) == 0 || line.rfind("input ", 0) == 0) at = line;
        blocks[at].push_back(line);
    }
    return blocks;
}

TEST(IdleFrames, LettingIdleFramesGoChangesNothingThatCanBeSeenOrHeard) {
    // The splash's wait, the menu, a level's cards, the sound panel's
    // sliders, the back key on Android, the gallery level whose quad logs on
    // every frame, and long stretches of nothing between them.
    const std::vector<Input> inputs = {
        {150, "click menu/levels/level5"}, {200, "click level5/b"},       {201, "click level5/b"},
        {260, "click level5/b1"},          {300, "click level5/cards/seven"}, {360, "click level5/home"},
        {420, "click menu/sound"},          {430, "slider soundPanel/box/musicSlider 0.5"},
        {431, "slider soundPanel/box/soundSlider 0.25"}, {500, "android"}, {520, "back down"},
        {560, "back up"},                   {600, "click menu/levels/level20"}, {640, "click level20/right"},
        {700, "back down"},                 {702, "back up"},          {760, "click menu/levels/level1"},
        {800, "back down"},                 {860, "back up"},
    };
    const long long frames = 960;
    Recording every = record(inputs, frames, false);
    Recording idle = record(inputs, frames, true);

    ASSERT_TRUE(every.skipped.empty());
    EXPECT_GT(idle.skipped.size(), std::size_t(frames / 2)) << "most of this run is nothing happening";

    auto all = by_frame(every.trace), kept = by_frame(idle.trace);
    for (long long skipped : idle.skipped) {
        std::string f = "frame " + std::to_string(skipped);
        if (skipped % 2) EXPECT_EQ(kept.count(f), 0u);
        else EXPECT_EQ(kept[f], Lines{f});
        kept.erase(f);
        // A frame let go held only repeats: the state check below shows that
        // each of them set a value the scene already had.
        for (const auto& line : all[f]) {
            auto verb = line.substr(0, line.find(' '));
            EXPECT_TRUE(verb == "frame" || verb == "show" || verb == "hide" || verb == "image" || verb == "stop" ||
                        verb == "pause" || verb == "scale" || verb == "scroll")
                << f << " was let go but traced: " << line;
        }
        all.erase(f);
    }
    EXPECT_EQ(all, kept);
    for (long long f = 0; f < frames; ++f)
        if (every.scene_after[f] != idle.scene_after[f]) {
            ADD_FAILURE() << "the scenes differ after frame " << f;
            break;
        }
}

}  // namespace
}  // namespace kc
