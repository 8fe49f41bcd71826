// Every button a child sees takes a press on it, through the window's own
// hit test: on every screen of the shipped scene (the menu, the gate, every
// level, every card of every lesson, the gallery scrolled along, the sound
// panel; then in record mode every card with its Record badge, the letter
// board and the recorder), at the design size and at the smallest window.
// A press lands where the button shows, nearest its centre: not where another
// button or slider drawn over it takes the press instead. What lies under a
// later full-screen fill (a level over the menu) is not on show.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "app/app.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/layout.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

const std::string kContent = KIDCARDS_CONTENT_DIR;
const std::string kFixtures = KIDCARDS_TEST_FIXTURES;

struct Window {
    int w, h;
};

std::string point_text(Point p) { return std::to_string(std::lround(p.x)) + ", " + std::to_string(std::lround(p.y)); }

bool inside(const Box& inner, const Box& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The button or slider a press on the node goes to, as hit_test walks up.
const Node* control_of(const Node* n) {
    for (; n; n = n->parent())
        if (n->button || n->slider) return n;
    return nullptr;
}

// The point of `box` nearest its centre that no box of `covers` holds,
// `margin` design pixels clear of each (so that rounding to a window pixel
// stays on it); none when the covers hide it all.
std::optional<Point> visible_centre(const Box& box, const std::vector<Box>& covers, float margin) {
    auto clear = [&](Point p) {
        if (p.x < box.x + margin || p.y < box.y + margin || p.x > box.x + box.w - margin ||
            p.y > box.y + box.h - margin)
            return false;
        for (const Box& c : covers)
            if (p.x > c.x - margin && p.y > c.y - margin && p.x < c.x + c.w + margin && p.y < c.y + c.h + margin)
                return false;
        return true;
    };
    const Point centre{box.centre_x(), box.centre_y()};
    if (clear(centre)) return centre;
    std::optional<Point> best;
    float best_d = 0;
    for (float y = box.y + margin; y <= box.y + box.h - margin; y += 2)
        for (float x = box.x + margin; x <= box.x + box.w - margin; x += 2) {
            float d = (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y);
            if ((!best || d < best_d) && clear(Point{x, y})) best = Point{x, y}, best_d = d;
        }
    return best;
}

// Every button and slider on show that a press on it does not reach, one line each.
std::vector<std::string> reach_faults(const Scene& scene, Window window) {
    const Letterbox lb = Letterbox::fit(window.w, window.h, scene.design.width, scene.design.height);
    const Box screen{0, 0, float(scene.design.width), float(scene.design.height)};
    const std::string at = " at " + std::to_string(window.w) + "x" + std::to_string(window.h);
    const std::vector<Placed> placed = layout_scene(scene);
    size_t first = 0;
    for (size_t i = 0; i < placed.size(); ++i)
        if (catches_pointer(*placed[i].node) && inside(screen, placed[i].box.intersect(placed[i].clip))) first = i;
    std::vector<std::string> faults;
    for (size_t i = first; i < placed.size(); ++i) {
        const Node& n = *placed[i].node;
        const Box seen = placed[i].box.intersect(placed[i].clip).intersect(screen);
        if (!(n.button || n.slider) || seen.w <= 0 || seen.h <= 0) continue;
        std::vector<Box> covers;
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Node* other = control_of(placed[j].node);
            if (catches_pointer(*placed[j].node) && other && other != &n)
                covers.push_back(placed[j].box.intersect(placed[j].clip));
        }
        std::optional<Point> aim = visible_centre(seen, covers, 3);
        if (!aim) {
            faults.push_back(n.path() + ": hidden everywhere under other buttons" + at);
            continue;
        }
        // The window sees whole pixels: the press comes back from the pixel under the aim.
        Point pixel = lb.to_window(*aim);
        Point press = lb.to_design(Point{std::floor(pixel.x), std::floor(pixel.y)});
        PointerHit hit = hit_test(placed, press);
        const Node* got = hit.button ? hit.button : hit.slider;
        if (got == &n) continue;
        std::string catcher = "nothing";
        for (auto it = placed.rbegin(); it != placed.rend(); ++it)
            if (catches_pointer(*it->node) && it->box.contains(press.x, press.y) &&
                it->clip.contains(press.x, press.y)) {
                catcher = it->node->path();
                break;
            }
        faults.push_back(n.path() + ": a press at " + point_text(press) + " reaches " +
                         (got ? got->path() : std::string("no button")) + ", caught by " + catcher + at);
    }
    return faults;
}

class Reachability : public ::testing::Test {
protected:
    void load(const std::string& file) {
        backend_.set_recordings(&recordings_);  // the recorder opens on a store that stays empty
        engine_ = std::make_unique<Engine>(backend_, prefs_, app_classes(), install_app_services);
        engine_->load_file(file);
        frames(100);  // past the splash
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->run_frame();
    }
    bool click(const std::string& path) {
        Node* n = engine_->scene().find(path);
        if (!n || !engine_->click(*n)) return false;
        frames(1);
        return true;
    }
    void call_menu(const std::string& op) {
        testkit::call_menu(*engine_, op);
        frames(1);
    }
    void check(const std::string& screen) {
        ++screens_;
        for (Window w : {Window{1280, 720}, Window{kMinWindowWidth, kMinWindowHeight}})
            for (const std::string& f : reach_faults(engine_->scene(), w))
                if (seen_.insert(f).second) faults_.push_back(screen + ": " + f);
    }
    std::string open_level(const std::string& level) const {
        for (Node* top : engine_->scene().root().children())
            if (top->active() && (top->name() == "level" + level || top->name() == "Level" + level)) return top->path();
        return {};
    }

    // The menu, then each level from its tile: the gate where a tile asks
    // for it, every card from the strip, the gallery scrolled, the sound panel;
    // all but the level `skip`.
    void walk_every_screen(const std::string& skip = "") {
        check("menu");
        Node* levels = engine_->scene().find("menu/levels");
        ASSERT_NE(levels, nullptr);
        for (Node* tile : levels->children()) {
            const std::string level = tile->name().substr(5);  // menu/levels/levelN
            if ("level" + level == skip) continue;
            ASSERT_TRUE(click(tile->path())) << tile->path();
            std::string node = open_level(level);
            if (node.empty() && engine_->scene().find("gate")->active()) {
                check("gate");
                ASSERT_TRUE(click("gate/box/close"));
                call_menu("LevelSelection" + level);  // as the gate would, once answered
                node = open_level(level);
            }
            ASSERT_FALSE(node.empty()) << "level " << level << " did not open";
            check(node);
            if (Node* cards = engine_->scene().find(node + "/cards"))
                for (Node* selector : cards->children()) {
                    ASSERT_TRUE(click(selector->path())) << selector->path();
                    check(selector->path());
                }
            if (node == "level20")
                for (int step = 1; step <= 6 && click("level20/right"); ++step)
                    check("level20 scrolled " + std::to_string(step));
            if (node == "level22") {
                ASSERT_TRUE(click("level22/sound"));
                check("soundPanel");
                ASSERT_TRUE(click("soundPanel/box/close"));  // back to the menu
                continue;
            }
            ASSERT_TRUE(click(node + "/home")) << node;
        }
    }

    std::ostringstream trace_;
    HeadlessBackend backend_{trace_};
    MemoryPrefs prefs_;
    RecordingStore recordings_{
        std::filesystem::temp_directory_path() / ("kidcards-reach-" + std::to_string(::getpid())),
        [](const std::string&) {}, [](const std::string&) {}};
    std::unique_ptr<Engine> engine_;
    std::vector<std::string> faults_;
    std::set<std::string> seen_;
    int screens_ = 0;
};

std::string lines(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults) out += f + "\n";
    return out;
}

TEST_F(Reachability, EveryButtonOnEveryScreenOfTheShippedSceneTakesAPressOnIt) {
    load(kContent + "/scene.json");
    walk_every_screen();
    // Record mode: each narrated card and each Urdu letter shows its Record badge.
    call_menu("LevelSelection22");
    ASSERT_TRUE(click("level22/recordMode"));
    ASSERT_TRUE(engine_->scene().find("level6/panels/card0/record")->shown());
    ASSERT_TRUE(click("level22/home"));
    walk_every_screen("level22");  // going back to the corner would end record mode
    ASSERT_TRUE(click("menu/levels/level6"));
    ASSERT_TRUE(click("level6/panels/card0/record"));
    ASSERT_TRUE(engine_->scene().find("recorder")->active());
    check("recorder");
    std::cout << "reachability: " << screens_ << " screens, " << faults_.size() << " faults\n";
    EXPECT_TRUE(faults_.empty()) << lines(faults_);
}

TEST_F(Reachability, FindsACardButtonUnderAFrameThatTakesPresses) {
    for (const char* fixture : {"reach_card_under_frame.json", "reach_card_under_frame_mended.json"}) {
        SCOPED_TRACE(fixture);
        faults_.clear();
        seen_.clear();
        load(kFixtures + "/" + fixture);
        check("card");
        if (std::string(fixture) == "reach_card_under_frame_mended.json") {
            EXPECT_TRUE(faults_.empty()) << lines(faults_);
        } else {
            // the card's own button and its badge, at both window sizes
            ASSERT_EQ(faults_.size(), 4u) << lines(faults_);
            EXPECT_EQ(faults_[0],
                      "card: level6/panels/card0/say: a press at 640, 336 reaches no button, "
                      "caught by level6/frame at 1280x720");
            EXPECT_NE(faults_[1].find("level6/panels/card0/record: "), std::string::npos) << faults_[1];
            EXPECT_NE(faults_[1].find("caught by level6/frame"), std::string::npos) << faults_[1];
        }
        // Either way the level's fill hides the menu under it.
        const std::vector<Placed> placed = layout_scene(engine_->scene());
        const Placed* tile = find_placed(placed, engine_->scene().find("menu/level6"));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(hit_test(placed, Point{tile->box.centre_x(), tile->box.centre_y()}).button, nullptr);
    }
}

}  // namespace
}  // namespace kc::testkit
