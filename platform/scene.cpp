/*
 * Applies changes to the scene tree and its widgets and tells the backend about them. Setters
 * store the new value before they call the backend's on_ function, so the backend can read it from
 * the object it is given. An unchanged slider value or volume stops early; the other calls reach
 * the backend either way. Visibility flows downwards: a node's active flag is worked out from its
 * parent's, and each flip raises the scene's activity counter.
 */
#include "platform/scene.h"

#include <cstdint>
#include <cstring>

namespace kc {

bool Component::alive() const { return node_->alive(); }
const std::string& Component::path() const { return node_->path(); }
Backend& Component::backend() const { return node_->backend(); }

namespace {

// The same 32-bit value: NaN is the same as itself, 0 is not -0. (memcpy,
// not std::bit_cast, which the browser build's standard library lacks.)
bool same(float a, float b) {
    std::uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

}  // namespace

void ImageWidget::set(const Picture& picture) {
    // Compared by address, so another Picture made from the same file counts as a change.
    if (picture_ != &picture) backend().count_change();
    picture_ = &picture;
    backend().on_image(*this, picture);
}

void TextWidget::set(std::string value) {
    style_.value = std::move(value);
    backend().on_text(*this, style_.value);
}

void Slider::set_value(float v) {
    if (same(v, value_)) return;
    value_ = v;
    backend().count_change();
    backend().on_slider(*this, v);
}

void ScrollView::set_normalized(float x, float y) {
    if (!same(x, x_) || !same(y, y_)) backend().count_change();
    x_ = x;
    y_ = y;
    backend().on_scroll(*this, x, y);
}

void AudioChannel::play() {
    state_ = PlayState::playing;
    backend().count_change();
    backend().on_play(*this);
}

void AudioChannel::stop() {
    if (state_ != PlayState::stopped) backend().count_change();
    state_ = PlayState::stopped;
    backend().on_stop(*this);
}

void AudioChannel::pause() {
    if (state_ == PlayState::playing) {
        state_ = PlayState::paused;
        backend().count_change();
    }
    backend().on_pause(*this);
}

void AudioChannel::set_volume(float v) {
    if (same(v, volume_)) return;
    volume_ = v;
    backend().count_change();
    backend().on_volume(*this, v);
}

void Node::set_shown(bool shown) {
    if (shown_ == shown) return;
    shown_ = shown;
    backend_->count_change();
    refresh_active();
}

void Node::set_initial_shown(bool shown) {
    shown_ = shown;
    refresh_active();
}

void Node::refresh_active() {
    bool active = shown_ && !destroyed_ && (!parent_ || parent_->active_);
    // A child's flag depends on its parent's, so an unchanged node ends the walk: hiding the
    // parent of a hidden node leaves that node's subtree unvisited.
    if (active == active_) return;
    active_ = active;
    if (scene_) ++scene_->activity_;
    for (Node* child : children_) child->refresh_active();
}

void Node::show() {
    set_shown(true);
    backend_->on_show(*this);
}

void Node::hide() {
    set_shown(false);
    backend_->on_hide(*this);
}

void Node::set_local_scale(float x, float y, float z) {
    if (!same(x, scale_x) || !same(y, scale_y) || !same(z, scale_z)) backend_->count_change();
    scale_x = x;
    scale_y = y;
    scale_z = z;
    backend_->on_scale(*this, x, y, z);
}

// Rects are relative to the parent, so the left edges add up: a card at x 20, 200 wide, in a panel
// at x 100 has its centre at 220. Scale plays no part.
float Node::world_x() const {
    float left = 0;
    for (const Node* n = this; n; n = n->parent_) left += n->rect.x;
    return left + rect.w / 2;
}

Scene::Scene(Backend& backend) : backend_(&backend) {
    nodes_.push_back(std::make_unique<Node>("", "", nullptr, backend));
    root_ = nodes_.back().get();
    root_->scene_ = this;
}

Node* Scene::add_node(Node& parent, const std::string& name) {
    std::string path = parent.path().empty() ? name : parent.path() + "/" + name;
    // Names hold no "/" (the loader sees to it), so the path is taken
    // exactly when the parent has a child of that name.
    if (by_path_.count(path)) return nullptr;
    nodes_.push_back(std::make_unique<Node>(name, std::move(path), &parent, *backend_));
    Node* node = nodes_.back().get();
    node->scene_ = this;
    node->active_ = parent.active_;
    ++activity_;
    parent.children_.push_back(node);
    // The key must view the node's own path, which stays put on the heap; `path` has been moved
    // from by now.
    by_path_.emplace(node->path(), node);
    return node;
}

Node* Scene::find(const std::string& path) const {
    if (path.empty()) return root_;
    auto it = by_path_.find(path);
    return it == by_path_.end() ? nullptr : it->second;
}

void Scene::destroy(Node& node) {
    // Destroyed nodes stay in the path index, so find() still returns them and their names remain
    // taken.
    node.destroyed_ = true;
    for (Node* child : node.children_) destroy(*child);
    node.refresh_active();
}

}  // namespace kc
