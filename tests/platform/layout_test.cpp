/*
 * Checks the geometry between the window and the scene's buttons. Letterbox maps window pixels to
 * design units and back; layout_scene turns the node tree into placed boxes, and hit_test searches
 * those for the button under a point. The placed list is a snapshot, so a test that hides, shows
 * or scrolls a node must lay the scene out again to see the effect. The scene text holds the
 * coordinates the expected results are worked out from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/layout.h"
#include "tests/platform/probe.h"

namespace kc::testkit {
namespace {

TEST(Letterbox, FitsTheDesignAndMapsBothWays) {
    struct Case {
        int w, h;
        float scale, ox, oy;
    };
    // The scale is the smaller of w/1280 and h/720, and each offset is half of what is left over.
    // For 1440x1080 that is min(1.125, 1.5) = 1.125; the design is then 810 high, and (1080 - 810)
    // / 2 leaves 135 above and below.
    const Case cases[] = {
        {1280, 720, 1, 0, 0},                                              // the design size itself
        {2560, 1440, 2, 0, 0},                                             // high-DPI pixels
        {1440, 1080, 1.125f, 0, 135},                                      // 4:3, bars above and below
        {1920, 600, 600.f / 720, (1920 - 1280 * 600.f / 720) / 2, 0},      // wide, bars at the sides
        {1080, 1920, 1080.f / 1280, 0, (1920 - 720 * 1080.f / 1280) / 2},  // portrait phone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Letterbox lb = Letterbox::fit(c.w, c.h, 1280, 720);
        EXPECT_FLOAT_EQ(lb.scale, c.scale);
        EXPECT_NEAR(lb.offset_x, c.ox, 1e-3);
        EXPECT_NEAR(lb.offset_y, c.oy, 1e-3);
        // The design corners land on the letterboxed area's corners...
        Point top_left = lb.to_window(Point{0, 0}), bottom_right = lb.to_window(Point{1280, 720});
        EXPECT_NEAR(top_left.x, c.ox, 1e-3);
        // The bars are equal on both sides, so the far corner lies one offset in from the window's
        // edge. The tolerance is wider here because rounding in the scale is multiplied by up to
        // 1280.
        EXPECT_NEAR(bottom_right.x, c.w - c.ox, 1e-2);
        EXPECT_NEAR(bottom_right.y, c.h - c.oy, 1e-2);
        // ...and a window point maps back to the design point under it.
        Point back = lb.to_design(lb.to_window(Point{321.5f, 77.25f}));
        EXPECT_NEAR(back.x, 321.5f, 1e-3);
        EXPECT_NEAR(back.y, 77.25f, 1e-3);
    }
}

// With scale 1.125 and a 135 pixel bar, window y 50 maps to (50 - 135) / 1.125, about -75.6. The
// mapping doesn't clamp, so callers can tell a bar from the design's edge.
TEST(Letterbox, APointInABarIsOutsideTheDesign) {
    Letterbox lb = Letterbox::fit(1440, 1080, 1280, 720);
    Point in_bar = lb.to_design(Point{720, 50});
    EXPECT_LT(in_bar.y, 0);
    Box design{0, 0, 1280, 720};
    EXPECT_FALSE(design.contains(in_bar.x, in_bar.y));
}

// A scale of 0 would make to_design divide by zero, and the pointer position would become infinite
// or NaN.
TEST(Letterbox, AnEmptyWindowGivesAUsableMapping) {
    Letterbox lb = Letterbox::fit(0, 0, 1280, 720);  // a minimised window
    Point p = lb.to_design(Point{10, 10});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// Buttons at known places: a label inside one, an opaque panel over
// another, a hidden one, a scroll strip and a scaled node.
const char* kScene = R"({
  "design": {"width": 1280, "height": 720},
  "nodes": [
    {"name": "menu", "controllers": [{"class": "Probe", "fields": {"label": "m"}}], "children": [
      {"name": "a", "rect": [100, 100, 200, 100], "color": "#ff0000", "button": {"call": "Probe.play"},
       "children": [{"name": "label", "rect": [0, 60, 200, 40], "image": null}]},
      {"name": "b", "rect": [400, 100, 200, 100], "button": {"call": "Probe.bump"}},
      {"name": "hidden", "rect": [700, 100, 200, 100], "shown": false, "button": {"call": "Probe.bump"}},
      {"name": "strip", "rect": [0, 400, 400, 100], "scroll": {"x": 0.5, "content": "menu/strip/row"},
       "children": [{"name": "row", "rect": [0, 0, 1200, 100], "children": [
          {"name": "first", "rect": [0, 0, 100, 100], "button": {"call": "Probe.bump"}},
          {"name": "far", "rect": [700, 0, 100, 100], "button": {"call": "Probe.bump"}}]}]},
      {"name": "quad", "rect": [600, 300, 10, 10], "color": "#00ff00"}
    ]},
    {"name": "panel", "rect": [350, 50, 300, 200], "color": "#ffffff"},
    {"name": "level", "shown": false, "children": [
      {"name": "next", "rect": [0, 0, 10, 10], "button": {"call": "Probe.hide_all"}}]},
    {"name": "top", "children": [{"name": "next", "rect": [0, 0, 10, 10], "button": {"call": "Probe.hide_all"}}]}
  ]
})";

// Loads the scene afresh for each test, so a node hidden or scrolled in one test is back in place
// for the next. The engine is declared last because members are built in order and it is given the
// backend, the prefs and the classes.
class HitTest : public ::testing::Test {
protected:
    void SetUp() override { engine.load_text(kScene, "hit.json"); }
    // Lays the scene out on every call, so a change made just before it is seen.
    Node* at(float x, float y) { return hit_test(layout_scene(engine.scene()), Point{x, y}).button; }
    Node* node(const std::string& path) { return engine.scene().find(path); }

    std::ostringstream trace;
    HeadlessBackend backend{trace};
    MemoryPrefs prefs;
    ClassRegistry classes = probe_classes();
    Engine engine{backend, prefs, classes};
};

TEST_F(HitTest, ThePressGoesToTheTopmostShownButton) {
    EXPECT_EQ(at(150, 120), node("menu/a"));
    // The label covers y 160 to 200 of the button's 100 to 200, so this press lands on the child
    // and must climb to its parent.
    EXPECT_EQ(at(150, 180), node("menu/a")) << "a picture inside a button passes the press to it";
    EXPECT_EQ(at(450, 300), nullptr) << "outside every button";
    // The panel spans x 350 to 650 and y 50 to 250, and comes later in the scene than b, so it is
    // drawn on top. It has no button, yet the press stops there.
    EXPECT_EQ(at(450, 120), nullptr) << "the panel drawn over b catches the press";
    EXPECT_EQ(at(750, 150), nullptr) << "a hidden button takes nothing";
    node("panel")->hide();
    EXPECT_EQ(at(450, 120), node("menu/b"));
    node("menu")->hide();
    EXPECT_EQ(at(150, 120), nullptr) << "a button under a hidden parent is not active";
}

TEST_F(HitTest, ScrollContentMovesWithTheViewAndIsClippedToIt) {
    // Half-way along a 1200-wide row in a 400-wide view: moved left by 400.
    auto placed = layout_scene(engine.scene());
    // The row is 800 wider than the view, and half of that, 0.5 * 800, moves it left by 400.
    EXPECT_FLOAT_EQ(find_placed(placed, node("menu/strip/row"))->box.x, -400);
    // The far button starts at 700 in the row, so it now covers x 300 to 400.
    EXPECT_EQ(at(350, 450), node("menu/strip/row/far"));
    EXPECT_EQ(at(350, 450), hit_test(placed, Point{350, 450}).button);
    // One hit reports both the button and the scroll view around it.
    EXPECT_EQ(hit_test(placed, Point{350, 450}).scroll, node("menu/strip"));
    node("menu/strip")->scroll->set_normalized(0, 0);
    EXPECT_EQ(at(50, 450), node("menu/strip/row/first"));
    // Scrolled back to the start, the far button would cover x 700 to 800, but the view ends at
    // 400.
    EXPECT_EQ(at(750, 450), nullptr) << "content outside the view is clipped";
}

TEST_F(HitTest, ScaleStretchesANodeAboutItsCentre) {
    // The centre, 605, 305, stays put while 10x10 grows to 200x100, so the corner moves to 605 -
    // 100 = 505 and 305 - 50 = 255.
    node("menu/quad")->set_local_scale(20, 10, 1);
    Box box = find_placed(layout_scene(engine.scene()), node("menu/quad"))->box;
    EXPECT_FLOAT_EQ(box.x, 505);
    EXPECT_FLOAT_EQ(box.y, 255);
    EXPECT_FLOAT_EQ(box.w, 200);
    EXPECT_FLOAT_EQ(box.h, 100);
}

TEST_F(HitTest, ArrowKeysFindTheShownButtonOfTheirOperation) {
    auto placed = layout_scene(engine.scene());
    // Two buttons call hide_all, level/next and top/next, and only the second is shown at first.
    // The operation is matched without its class name.
    EXPECT_EQ(button_for_operation(placed, "hide_all"), node("top/next"));
    node("top")->hide();
    node("level")->show();
    EXPECT_EQ(button_for_operation(layout_scene(engine.scene()), "hide_all"), node("level/next"));
    // The older snapshot will do here, as no button in the scene calls prev, shown or hidden.
    EXPECT_EQ(button_for_operation(placed, "prev"), nullptr);
}

TEST(SliderTrack, TheValueFollowsThePointerAndStaysInRange) {
    std::ostringstream trace;
    HeadlessBackend backend{trace};
    Node node("s", "s", nullptr, backend);
    Slider slider(node);
    slider.min = 0;
    slider.max = 10;
    Box box{100, 0, 200, 20};
    // The expected values use the track's own left and width, so the test holds whatever margin
    // the track leaves inside the box.
    SliderTrack t = slider_track(box);
    EXPECT_FLOAT_EQ(slider_value_at(slider, box, t.left), 0);
    EXPECT_FLOAT_EQ(slider_value_at(slider, box, t.left + t.width / 2), 5);
    EXPECT_FLOAT_EQ(slider_value_at(slider, box, t.left + t.width), 10);
    // Pointers at 0 and 1000 lie outside the box, which spans 100 to 300; the value stops at min
    // and max instead of running on.
    EXPECT_FLOAT_EQ(slider_value_at(slider, box, 0), 0);
    EXPECT_FLOAT_EQ(slider_value_at(slider, box, 1000), 10);
}

}  // namespace
}  // namespace kc::testkit
