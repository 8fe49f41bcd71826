// The shipped app in a child's hands and in a grown-up's: a child tapping at
// random never leaves the app, opens a link, plays a rewarded ad or moves a
// volume; a grown-up who reads the gate's question reaches every one of them.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "app/app.h"
#include "app/shell/parental_gate.h"
#include "platform/headless/headless_backend.h"
#include "platform/layout.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

using Lines = std::vector<std::string>;

class ShippedApp {
public:
    ShippedApp() : backend_(trace_), engine_(backend_, prefs_, app_classes(), install_app_services) {
        engine_.load_file(KIDCARDS_CONTENT_DIR "/scene.json");
        for (int i = 0; i < 90; ++i) engine_.run_frame();  // past the splash
        take();
    }

    Lines take() {
        Lines lines;
        std::istringstream in(trace_.str());
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        trace_.str("");
        return lines;
    }
    Lines click(const std::string& path) {
        Node* node = engine_.scene().find(path);
        EXPECT_NE(node, nullptr) << path;
        if (!node || !engine_.click(*node)) return {"ignored click " + path};
        engine_.run_frame();
        return take();
    }
    // Answers the gate as a grown-up does: reads the question and the keys from the screen.
    Lines pass_gate() {
        float read_until = engine_.ctx().time() + parentalGate::quick_seconds;
        while (engine_.ctx().time() < read_until) engine_.run_frame();
        take();
        Scene& scene = engine_.scene();
        std::string question = scene.find("gate/box/question")->text->style().value;
        const std::string prefix = "Tap the number ";
        EXPECT_EQ(question.rfind(prefix, 0), 0u) << question;
        int number = 0;
        for (int n = 100; n < 1000; ++n)
            if (prefix + parentalGate::number_in_words(n) == question) number = n;
        std::map<char, std::string> key_of;
        for (int k = 0; k < 10; ++k) {
            std::string path = "gate/box/pad/key" + std::to_string(k);
            key_of[scene.find(path)->text->style().value.at(0)] = path;
        }
        Lines lines;
        for (char d : std::to_string(number)) {
            auto l = click(key_of.at(d));
            lines.insert(lines.end(), l.begin(), l.end());
        }
        return lines;
    }
    Engine& engine() { return engine_; }
    HeadlessBackend& backend() { return backend_; }

private:
    std::ostringstream trace_;
    HeadlessBackend backend_;
    MemoryPrefs prefs_;
    Engine engine_;
};

TEST(GrownUps, TheGuardedControlsAskTheGateAndRunAsBeforeOnceItIsPassed) {
    ShippedApp app;
    // Without the gate: the corner stays shut and its controls cannot be reached.
    auto asked = app.click("menu/levels/level22");
    EXPECT_TRUE(contains(asked, "show gate"));
    EXPECT_FALSE(contains(asked, "show level22"));
    EXPECT_EQ(app.click("menu/levels/level22/grownUp"), Lines{"ignored click menu/levels/level22/grownUp"});
    for (const char* control : {"level22/rate", "level22/quit", "level22/video", "level22/testAd"})
        EXPECT_EQ(app.click(control), Lines{std::string("ignored click ") + control});
    EXPECT_TRUE(contains(app.click("gate/box/close"), "hide gate"));
    EXPECT_FALSE(contains(app.click("menu/sound"), "show soundPanel"));
    app.click("gate/box/close");

    // The corner, past the gate, and each of its controls as it was (the banner before the
    // first interstitial offer ever made, which ends the banner for good).
    app.click("menu/levels/level22");
    EXPECT_TRUE(contains(app.pass_gate(), "show level22"));
    app.engine().run_frame();
    app.take();
    struct Case {
        const char* control;
        const char* line;
    };
    const Case cases[] = {
        {"level22/banner", "ad banner load"},
        {"level22/hideBanner", "ad banner hide"},
        {"level22/testAd", "pref check_ads 2"},
        {"level22/video", "ad rewarded show"},
        {"level22/rate", "url https://play.google.com/store/apps/details?id=org.kidcards.app"},
        {"level22/facebook", "url https://www.facebook.com/kidcards.app"},
        {"level22/youtube", "url https://www.youtube.com/@kidcards.app"},
        {"level22/kiosk", "pref kiosk 1"},
        {"level22/kioskAds", "pref kiosk_ads 1"},
        {"level22/sound", "show soundPanel"},
        {"soundPanel/box/close", "hide level22"},
    };
    for (const Case& c : cases) EXPECT_TRUE(contains(app.click(c.control), c.line)) << c.control;

    // The menu's sound button, past the gate, opens the sound panel as it did.
    app.click("menu/sound");
    auto sound = app.pass_gate();
    EXPECT_TRUE(contains(sound, "hide gate"));
    EXPECT_TRUE(contains(sound, "show soundPanel"));
    app.click("soundPanel/box/close");

    // And the quit button, last.
    app.click("menu/levels/level22");
    app.pass_gate();
    EXPECT_TRUE(contains(app.click("level22/quit"), "quit"));
}

// The menu's controls that ask the gate: each holds a hidden "grownUp" child with the operation.
std::set<std::string> menu_controls_behind_the_gate(const Node& n) {
    std::set<std::string> found;
    for (const Node* c : n.children()) {
        if (c->name() == "grownUp" && c->button) found.insert(n.path());
        found.merge(menu_controls_behind_the_gate(*c));
    }
    return found;
}

// A child's way: a tap on whatever a finger can reach on the screen (not
// what a screen drawn over it hides), a few frames, now and then the back key.
TEST(GrownUps, TenThousandChildsPressesOpenNoLinkQuitNeverPlayNoRewardedAdAndMoveNoVolume) {
    ShippedApp app;
    app.backend().set_android(true);
    std::mt19937 random(7);
    int gates = 0, shut = 0, presses = 0, levels = 0;
    std::set<std::string> gated;  // the controls whose press showed the gate
    for (presses = 0; presses < 10000; ++presses) {
        auto placed = layout_scene(app.engine().scene());
        std::vector<Node*> reachable;
        for (const Placed& p : placed) {
            if (!p.node->button && !p.node->slider) continue;
            PointerHit hit = hit_test(placed, Point{p.box.centre_x(), p.box.centre_y()});
            if (hit.button == p.node || hit.slider == p.node) reachable.push_back(p.node);
        }
        ASSERT_FALSE(reachable.empty());
        Node* pick = reachable[random() % reachable.size()];
        ASSERT_FALSE(pick->slider) << "a child reached the volume slider " << pick->path();
        app.engine().click(*pick);
        app.backend().set_back_held(random() % 20 == 0);
        for (int f = int(random() % 3); f >= 0; --f) app.engine().run_frame();
        for (const std::string& line : app.take()) {
            ASSERT_FALSE(line.rfind("url ", 0) == 0) << "after " << pick->path() << ": " << line;
            ASSERT_NE(line, "quit") << "after " << pick->path();
            ASSERT_NE(line, "ad rewarded show") << "after " << pick->path();
            ASSERT_FALSE(line.rfind("pref musicVol", 0) == 0 || line.rfind("pref soundVol", 0) == 0) << line;
            ASSERT_NE(line, "show level22") << "after " << pick->path();
            ASSERT_NE(line, "show soundPanel") << "after " << pick->path();
            if (line == "show gate") ++gates, gated.insert(pick->path());
            if (line.rfind("text gate/box/question Too many", 0) == 0) ++shut;
            bool screen = line.find('/') == std::string::npos;
            if (screen && (line.rfind("show level", 0) == 0 || line.rfind("show Level", 0) == 0)) ++levels;
        }
    }
    // The child met the gate again and again, and went everywhere else.
    std::cout << presses << " presses: the gate shown " << gates << " times (" << shut
              << " of them shut after three wrong answers), a level opened " << levels << " times\n";
    // A figure measured with this seed, far enough above none for the checks above to mean
    // something; and every grown-ups' control of the menu was in reach and asked the gate.
    EXPECT_GT(gates, 50);
    EXPECT_EQ(gated, menu_controls_behind_the_gate(*app.engine().scene().find("menu")));
    EXPECT_GT(levels, 300);
}

}  // namespace
}  // namespace kc::testkit
