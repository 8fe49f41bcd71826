#include "platform/scene.h"

namespace kc {

bool Component::alive() const { return node_->alive(); }
const std::string& Component::path() const { return node_->path(); }
Backend& Component::backend() const { return node_->backend(); }

void ImageWidget::set(const Picture& picture) {
    picture_ = &picture;
    backend().on_image(*this, picture);
}

void TextWidget::set(std::string value) {
    style_.value = std::move(value);
    backend().on_text(*this, style_.value);
}

void Slider::set_value(float v) {
    value_ = v;
    backend().on_slider(*this, v);
}

void ScrollView::set_normalized(float x, float y) {
    x_ = x;
    y_ = y;
    backend().on_scroll(*this, x, y);
}

void AudioChannel::play() {
    state_ = PlayState::playing;
    backend().on_play(*this);
}

void AudioChannel::stop() {
    state_ = PlayState::stopped;
    backend().on_stop(*this);
}

void AudioChannel::pause() {
    if (state_ == PlayState::playing) state_ = PlayState::paused;
    backend().on_pause(*this);
}

void AudioChannel::set_volume(float v) {
    volume_ = v;
    backend().on_volume(*this, v);
}

bool Node::active() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->shown_ || n->destroyed_) return false;
    }
    return true;
}

void Node::show() {
    shown_ = true;
    backend_->on_show(*this);
}

void Node::hide() {
    shown_ = false;
    backend_->on_hide(*this);
}

void Node::set_local_scale(float x, float y, float z) {
    scale_x = x;
    scale_y = y;
    scale_z = z;
    backend_->on_scale(*this, x, y, z);
}

float Node::world_x() const {
    float left = 0;
    for (const Node* n = this; n; n = n->parent_) left += n->rect.x;
    return left + rect.w / 2;
}

Scene::Scene(Backend& backend) : backend_(&backend) {
    nodes_.push_back(std::make_unique<Node>("", "", nullptr, backend));
    root_ = nodes_.back().get();
}

Node& Scene::add_node(Node& parent, const std::string& name) {
    std::string path = parent.path().empty() ? name : parent.path() + "/" + name;
    nodes_.push_back(std::make_unique<Node>(name, path, &parent, *backend_));
    Node* node = nodes_.back().get();
    parent.children_.push_back(node);
    by_path_[path] = node;
    return *node;
}

Node* Scene::find(const std::string& path) const {
    if (path.empty()) return root_;
    auto it = by_path_.find(path);
    return it == by_path_.end() ? nullptr : it->second;
}

void Scene::destroy(Node& node) {
    node.destroyed_ = true;
    for (Node* child : node.children_) destroy(*child);
}

}  // namespace kc
