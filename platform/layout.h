// Where every node of the scene is on the screen, and what the pointer is
// over: the geometry the renderer and the input handling share.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace kc {

// The smallest window the program allows, in window pixels.
constexpr int kMinWindowWidth = 640;
constexpr int kMinWindowHeight = 360;

// A rectangle in design (or window) pixels, absolute.
struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    Box intersect(const Box& o) const;
    float centre_x() const { return x + w / 2; }
    float centre_y() const { return y + h / 2; }
};

struct Point {
    float x = 0, y = 0;
};

// The design area scaled uniformly to fit the window, centred, with bars
// on the two sides that are left over.
struct Letterbox {
    float scale = 1;
    float offset_x = 0, offset_y = 0;

    static Letterbox fit(int window_w, int window_h, int design_w, int design_h);
    // The same with strips of `top` and `bottom` design pixels kept free
    // above and below the design area (for banner ads).
    static Letterbox fit(int window_w, int window_h, int design_w, int design_h, float top, float bottom);
    Point to_design(Point window) const;
    Point to_window(Point design) const;
    Box to_window(const Box& design) const;
};

// An active node with its box and the clip of the scroll views around it.
struct Placed {
    Node* node = nullptr;
    Box box;
    Box clip;
};

// Every active node in drawing order (document order). A node's rect is
// relative to its parent's box; its scale stretches it about its centre and
// carries over to its children, so a world-space node whose rect is one
// world unit covers scale world units. A scroll view's content moves left by
// x (clamped to 0..1) times the width it has beyond the view, and a scroll
// view clips what is inside it.
std::vector<Placed> layout_scene(const Scene& scene);

// What a press at a design point reaches. The topmost node there that draws
// something or takes input catches the pointer (so a panel hides the buttons
// under it), unless it is marked as taking no presses (a frame over a card);
// the press goes to the nearest button or slider at or above that node, and a
// drag to the nearest scroll view around it.
struct PointerHit {
    Node* button = nullptr;
    Node* slider = nullptr;
    Node* scroll = nullptr;
};
PointerHit hit_test(const std::vector<Placed>& placed, Point design);
// Whether a press on the node stops at it: it draws a fill or a picture or
// takes input, and is not marked as taking no presses.
bool catches_pointer(const Node& n);

// The topmost shown button bound to an operation of that name ("next"), or
// of any of the names.
Node* button_for_operation(const std::vector<Placed>& placed, std::string_view op);
Node* button_for_operation(const std::vector<Placed>& placed, std::initializer_list<std::string_view> ops);

// A slider's track inside its box: the knob's centre runs from `left` to
// left + width, and the value follows it linearly.
struct SliderTrack {
    float left = 0, width = 0, knob = 0;
};
SliderTrack slider_track(const Box& box);
float slider_value_at(const Slider& slider, const Box& box, float x);

const Placed* find_placed(const std::vector<Placed>& placed, const Node* node);

}  // namespace kc
