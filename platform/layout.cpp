/*
 * Turns the scene's tree into a flat list of boxes and answers pointer questions from it.
 * layout_scene has a Placer walk the tree from the root's children, adding each shown node before
 * its descendants, so later entries lie on top. hit_test and button_for_operation therefore search
 * the list from its end. Letterbox converts between window and design pixels, and the slider
 * functions derive a value from a box that is already placed.
 */
#include "platform/layout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/controller.h"
#include "platform/registry.h"

namespace kc {

Box Box::intersect(const Box& o) const {
    float left = std::max(x, o.x), top = std::max(y, o.y);
    float right = std::min(x + w, o.x + o.w), bottom = std::min(y + h, o.y + o.h);
    // Boxes that do not overlap give a width or height of 0 instead of a negative one, and
    // contains() is then false for every point.
    return Box{left, top, std::max(0.f, right - left), std::max(0.f, bottom - top)};
}

Letterbox Letterbox::fit(int window_w, int window_h, int design_w, int design_h) {
    if (window_w <= 0 || window_h <= 0 || design_w <= 0 || design_h <= 0) return Letterbox{};
    // The smaller ratio lets the whole design fit: 1280x720 in a 1600x720 window gives min(1.25,
    // 1) = 1 and an offset_x of (1600 - 1280) / 2 = 160.
    float scale = std::min(float(window_w) / float(design_w), float(window_h) / float(design_h));
    return Letterbox{scale, (float(window_w) - float(design_w) * scale) / 2,
                     (float(window_h) - float(design_h) * scale) / 2};
}

Letterbox Letterbox::fit(int window_w, int window_h, int design_w, int design_h, float top, float bottom) {
    // Fits a taller design that includes the strips, then moves the origin below the top one. With
    // top 80 and bottom 0, 1280x720 in a 1280x800 window gets scale 1 and offset_y 80.
    Letterbox l = fit(window_w, window_h, design_w, int(std::ceil(float(design_h) + top + bottom)));
    l.offset_y += top * l.scale;
    return l;
}

Point Letterbox::to_design(Point p) const { return Point{(p.x - offset_x) / scale, (p.y - offset_y) / scale}; }

Point Letterbox::to_window(Point p) const { return Point{p.x * scale + offset_x, p.y * scale + offset_y}; }

Box Letterbox::to_window(const Box& b) const {
    Point corner = to_window(Point{b.x, b.y});
    return Box{corner.x, corner.y, b.w * scale, b.h * scale};
}

namespace {

class Placer {
public:
    // A view names its content, but place() meets the content node and needs its view, so the link
    // is turned round here.
    explicit Placer(const Scene& scene) {
        for (const auto& node : scene.nodes())
            if (node->scroll && !node->scroll->content.empty())
                if (Node* content = scene.find(node->scroll->content)) scroll_of_[content] = node.get();
    }

    void place_children(const Node& parent, const Box& box, float kx, float ky, const Box& clip) {
        for (Node* child : parent.children()) place(*child, box, kx, ky, clip);
    }

    std::vector<Placed> out;

private:
    // kx and ky are the product of the ancestors' scales. With a parent box at x 100 and kx 2, a
    // rect with x 10 and w 5 lands at 120 and is 10 wide. Returning early drops the whole subtree.
    void place(Node& n, const Box& parent, float kx, float ky, const Box& clip) {
        if (!n.shown() || n.destroyed()) return;
        Box b{parent.x + n.rect.x * kx, parent.y + n.rect.y * ky, n.rect.w * kx, n.rect.h * ky};
        if (auto it = scroll_of_.find(&n); it != scroll_of_.end()) b.x -= scroll_offset(*it->second, b);
        // The absolute value keeps the box's size positive when a node has a negative scale.
        float sx = std::fabs(n.scale_x), sy = std::fabs(n.scale_y);
        if (sx != 1 || sy != 1) {
            float cx = b.centre_x(), cy = b.centre_y();
            b.w *= sx;
            b.h *= sy;
            b.x = cx - b.w / 2;
            b.y = cy - b.h / 2;
        }
        out.push_back(Placed{&n, b, clip});
        Box inner_clip = clip;
        if (n.scroll) {
            inner_clip = clip.intersect(b);
            // Has to be recorded before the children are placed, because scroll_offset looks it up
            // when the walk reaches the content. The view itself keeps the outer clip; only its
            // descendants get the narrower one.
            boxes_of_views_[&n] = b;
        }
        place_children(n, b, kx * sx, ky * sy, inner_clip);
    }

    float scroll_offset(const Node& view, const Box& content) const {
        auto it = boxes_of_views_.find(&view);
        if (it == boxes_of_views_.end()) return 0;  // the content is not inside its view
        // Content 2000 wide in a view of 1200 has 800 to spare, so x = 0.5 moves it left by 400.
        // Narrower content does not move.
        float spare = std::max(0.f, content.w - it->second.w);
        float x = view.scroll->x();
        if (!(x >= 0)) x = 0;  // NaN too
        return std::min(x, 1.f) * spare;
    }

    std::unordered_map<const Node*, const Node*> scroll_of_;
    std::unordered_map<const Node*, Box> boxes_of_views_;
};

}  // namespace

bool catches_pointer(const Node& n) {
    if (!n.touch) return false;
    return n.color.a > 0 || n.image || n.button || n.slider || n.scroll;
}

std::vector<Placed> layout_scene(const Scene& scene) {
    Placer placer(scene);
    const Node& root = scene.root();
    Box design{0, 0, float(scene.design.width), float(scene.design.height)};
    // The root gets no Placed entry, and its own scale is not applied.
    placer.place_children(root, Box{root.rect.x, root.rect.y, root.rect.w, root.rect.h}, 1, 1, design);
    return std::move(placer.out);
}

PointerHit hit_test(const std::vector<Placed>& placed, Point p) {
    PointerHit hit;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (!catches_pointer(*it->node) || !it->box.contains(p.x, p.y) || !it->clip.contains(p.x, p.y)) continue;
        // The nearest button or slider wins and shuts out the other; on a node with both, the
        // button does. The scroll view is sought independently, so a drag that starts on a button
        // can still scroll.
        for (Node* n = it->node; n; n = n->parent()) {
            if (!hit.button && !hit.slider && n->button) hit.button = n;
            if (!hit.button && !hit.slider && n->slider) hit.slider = n;
            if (!hit.scroll && n->scroll) hit.scroll = n;
        }
        return hit;
    }
    return hit;
}

Node* button_for_operation(const std::vector<Placed>& placed, std::string_view op) {
    // The braces select the initializer_list overload; a plain `op` would make this function call
    // itself.
    return button_for_operation(placed, {op});
}

Node* button_for_operation(const std::vector<Placed>& placed, std::initializer_list<std::string_view> names) {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        const Node& n = *it->node;
        if (!n.button || !n.button->click.valid()) continue;
        const Binding& b = n.button->click;
        const auto& ops = b.target->def().ops;
        // A negative op becomes a huge size_t in the cast, so this one comparison covers both ends
        // of the range.
        if (static_cast<std::size_t>(b.op) >= ops.size()) continue;
        for (std::string_view op : names)
            if (ops[static_cast<std::size_t>(b.op)].name == op) return it->node;
    }
    return nullptr;
}

SliderTrack slider_track(const Box& box) {
    // A box 40 high gets a knob of 36, and the 4-pixel floor keeps it at 8 or more. In a box 200
    // wide at x 0 the centre then runs from 18 over a width of 164.
    float knob = std::max(std::max(4.f, box.h * 0.25f) * 2, box.h * 0.9f);
    return SliderTrack{box.x + knob / 2, std::max(0.f, box.w - knob), knob};
}

float slider_value_at(const Slider& slider, const Box& box, float x) {
    SliderTrack t = slider_track(box);
    // A box no wider than its knob has a track of width 0, which yields the minimum instead of
    // dividing by zero.
    float along = t.width > 0 ? std::clamp((x - t.left) / t.width, 0.f, 1.f) : 0.f;
    return slider.min + along * (slider.max - slider.min);
}

const Placed* find_placed(const std::vector<Placed>& placed, const Node* node) {
    // The result points into `placed`, so it is good only while that vector is unchanged. Null
    // means the node was not placed, for instance because it is hidden.
    for (const auto& p : placed)
        if (p.node == node) return &p;
    return nullptr;
}

}  // namespace kc
