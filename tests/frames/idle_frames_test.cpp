// The program may sleep through frames that would only repeat the last one.
// Proof on the shipped scene: a run that lets every idle frame go
// (Engine::idle_until) traces exactly what the frame-by-frame run traces,
// less the frames it let go, and those held only repeats of values already
// set; the scene after every frame is the same in both runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/headless/runner.h"

namespace kc {
namespace {

using Lines = std::vector<std::string>;

// What the user does before a frame, as a line of the runner's script.
struct Input {
    long long frame;
    std::string line;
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
    std::set<long long> let_go;                    // frames that only repeated the last
};

Lines split(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The inputs run as a script of the headless runner, so that they reach the
// program the way every scripted test's do, through the runner's verbs.
Recording record(const std::vector<Input>& inputs, long long frames, bool let_idle_frames_go) {
    std::ostringstream script;
    long long run = 0;
    for (const Input& input : inputs) {
        if (input.frame > run) script << "tick " << input.frame - run << '\n';
        run = std::max(run, input.frame);
        script << input.line << '\n';
    }
    script << "tick " << frames - run << '\n';

    Recording r;
    RunnerOptions options;
    options.scene_file = KIDCARDS_CONTENT_DIR "/scene.json";
    options.setup = install_app_services;
    options.always_tick = !let_idle_frames_go;
    options.after_frame = [&r, let_idle_frames_go](Engine& engine) {
        r.scene_after[engine.frame()] = snapshot(engine.scene());
        auto idle = engine.idle_until();
        if (let_idle_frames_go && idle && float(double(engine.frame() + 1) / 60.0) < *idle)
            r.let_go.insert(engine.frame() + 1);
    };
    std::istringstream in(script.str());
    std::ostringstream out, err;
    EXPECT_EQ(run_script(in, out, err, app_classes(), options), 0) << err.str();
    r.trace = split(out.str());
    return r;
}

// The trace cut into frames ("frame 3", with what the input after it did);
// "" holds what comes before the first frame.
std::map<std::string, Lines> by_frame(const Lines& trace) {
    std::map<std::string, Lines> blocks;
    std::string at;
    for (const auto& line : trace) {
        if (line.rfind("frame ", 0) == 0) at = line;
        blocks[at].push_back(line);
    }
    return blocks;
}

TEST(IdleFrames, LettingIdleFramesGoChangesNothingThatCanBeSeenOrHeard) {
    // The splash's wait, the menu, a level's cards, the sound panel's
    // sliders, the back key on Android, the gallery level whose quad logs on
    // every frame, and long stretches of nothing between them.
    const std::vector<Input> inputs = {
        {150, "click menu/levels/level5"},
        {200, "click level5/b"},
        {201, "click level5/b"},
        {260, "click level5/b1"},
        {300, "click level5/cards/seven"},
        {360, "click level5/home"},
        {420, "click menu/sound"},
        {430, "slider soundPanel/box/musicSlider 0.5"},
        {431, "slider soundPanel/box/soundSlider 0.25"},
        {500, "platform android"},
        {520, "key back down"},
        {560, "key back up"},
        {600, "click menu/levels/level20"},
        {640, "click level20/right"},
        {700, "key back down"},
        {702, "key back up"},
        {760, "click menu/levels/level1"},
        {800, "key back down"},
        {860, "key back up"},
    };
    const long long frames = 960;
    Recording every = record(inputs, frames, false);
    Recording idle = record(inputs, frames, true);

    EXPECT_GT(idle.let_go.size(), std::size_t(frames / 2)) << "most of this run is nothing happening";

    // Frame by frame, the run that let frames go traced what the other did,
    // less lines that only repeat a value already set: the state check below
    // shows that each of them set a value the scene already had.
    auto all = by_frame(every.trace), kept = by_frame(idle.trace);
    ASSERT_EQ(all.size(), kept.size());
    for (auto& [at, lines] : all) {
        std::multiset<std::string> left(lines.begin(), lines.end());
        for (const auto& line : kept[at]) {
            auto it = left.find(line);
            if (it == left.end()) ADD_FAILURE() << at << ": only the run that let frames go traced " << line;
            else left.erase(it);
        }
        for (const auto& line : left) {
            auto verb = line.substr(0, line.find(' '));
            EXPECT_TRUE(verb == "show" || verb == "hide" || verb == "image" || verb == "stop" || verb == "pause" ||
                        verb == "scale" || verb == "scroll")
                << at << ": the run that let frames go left out " << line;
        }
    }
    for (long long f = 0; f < frames; ++f)
        if (every.scene_after[f] != idle.scene_after[f]) {
            ADD_FAILURE() << "the scenes differ after frame " << f;
            break;
        }
}

}  // namespace
}  // namespace kc
