// A node marked "touch": false lets a press through to what is under it;
// everything else under the finger still takes it.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/layout.h"
#include "tests/platform/probe.h"

namespace kc::testkit {
namespace {

// A menu button under a level; on the level a card's button under a frame
// that decorates, whose child (a badge) is a button of its own.
const char* kScene = R"({
  "design": {"width": 1280, "height": 720},
  "nodes": [
    {"name": "menu", "controllers": [{"class": "Probe", "fields": {}}], "children": [
      {"name": "tile", "rect": [20, 20, 100, 100], "color": "#90caf9", "button": {"call": "Probe.bump"}}]},
    {"name": "level", "color": "#f1f8e9", "children": [
      {"name": "say", "rect": [300, 100, 400, 400], "button": {"call": "Probe.play"}},
      {"name": "frame", "touch": false, "rect": [300, 100, 400, 400], "image": null, "children": [
        {"name": "badge", "rect": [300, 20, 80, 40], "color": "#c62828", "button": {"call": "Probe.bump"}}]},
      {"name": "veil", "shown": false, "touch": true, "color": "#00000088"}]}
  ]
})";

class PassThrough : public ::testing::Test {
protected:
    void SetUp() override { engine.load_text(kScene, "pass.json"); }
    Node* at(float x, float y) { return hit_test(layout_scene(engine.scene()), Point{x, y}).button; }
    Node* node(const std::string& path) { return engine.scene().find(path); }

    std::ostringstream trace;
    HeadlessBackend backend{trace};
    MemoryPrefs prefs;
    ClassRegistry classes = probe_classes();
    Engine engine{backend, prefs, classes};
};

TEST_F(PassThrough, ADecorationPassesThePressOnAndAFillStillHidesWhatIsUnder) {
    EXPECT_EQ(at(500, 300), node("level/say")) << "through the frame to the card under it";
    EXPECT_EQ(at(640, 140), node("level/frame/badge")) << "the frame's own child takes its press";
    EXPECT_EQ(at(70, 70), nullptr) << "the level's fill hides the menu's button";
    node("level/veil")->show();
    EXPECT_EQ(at(500, 300), nullptr) << "a veil over the level takes the press";
    EXPECT_EQ(at(640, 140), nullptr);
    node("level")->hide();
    EXPECT_EQ(at(70, 70), node("menu/tile"));
}

}  // namespace
}  // namespace kc::testkit
