// The scene: a tree of nodes, each optionally carrying an image widget, a
// text, a button, a slider, a scroll view, an audio channel and controllers.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/backend.h"

namespace kc {

class Controller;
class Node;
class Scene;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // design pixels, relative to the parent
};

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;  // a = 0: nothing drawn
};

// A picture resource: a name the scene uses and the file it comes from.
// The backend loads the file on first use.
class Picture {
public:
    Picture(std::string name, std::string file) : name_(std::move(name)), file_(std::move(file)) {}
    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }

private:
    std::string name_;
    std::string file_;
};

class Sound {
public:
    Sound(std::string name, std::string file) : name_(std::move(name)), file_(std::move(file)) {}
    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }

    // One voice of what the sound says: a parent's recording under
    // `recording_key` if there is one, else `file`.
    struct Voice {
        std::string recording_key;
        std::string file;
    };
    // What playing it says, in order: its own file under its name, unless the
    // card language chose other voices (two for two languages).
    std::vector<Voice> voices() const {
        if (voices_.empty()) return {{name_, file_}};
        return voices_;
    }
    void set_voices(std::vector<Voice> voices) { voices_ = std::move(voices); }

private:
    std::string name_;
    std::string file_;
    std::vector<Voice> voices_;
};

// Base of every component: knows its node, and is alive while the node is.
class Component {
public:
    explicit Component(Node& node) : node_(&node) {}
    virtual ~Component() = default;
    Node& node() const { return *node_; }
    bool alive() const;
    const std::string& path() const;

protected:
    Backend& backend() const;

private:
    Node* node_;
};

class ImageWidget : public Component {
public:
    using Component::Component;
    void set(const Picture& picture);
    const Picture* picture() const { return picture_; }
    void set_initial(const Picture* picture) { picture_ = picture; }
    bool preserve_aspect = true;
    // The pictures the app will likely set after the next tap (a carousel's
    // skins of the cards beside the shown one), for a window to decode
    // ahead. Nothing on screen changes.
    // Null where there is none.
    void expect_next(const Picture* after, const Picture* before) { next_ = {after, before}; }
    const std::array<const Picture*, 2>& expected_next() const { return next_; }

private:
    const Picture* picture_ = nullptr;
    std::array<const Picture*, 2> next_{};
};

struct TextStyle {
    std::string value;
    float size = 32;
    Color color{0, 0, 0, 255};
    std::string font = "sans";  // "sans" or "urdu"
    bool rtl = false;
    std::string align = "center";  // "left", "center", "right"
};

class TextWidget : public Component {
public:
    TextWidget(Node& node, TextStyle style) : Component(node), style_(std::move(style)) {}
    const TextStyle& style() const { return style_; }
    // The app changes what the text says; its look stays as the scene set it.
    void set(std::string value);

private:
    TextStyle style_;
};

// A bound call: an operation on one controller, with an optional argument.
struct Binding {
    Controller* target = nullptr;
    int op = -1;                      // index into the target class's operations
    std::optional<std::string> text;  // text argument set in the scene
    std::optional<float> number;      // float argument set in the scene
    bool valid() const { return target && op >= 0; }
};

class Button : public Component {
public:
    using Component::Component;
    Binding click;
    bool pressed = false;  // drawn pressed while the pointer holds it
};

class Slider : public Component {
public:
    using Component::Component;
    float value() const { return value_; }
    // The app sets the value: passed on (traced) only when it differs from
    // the one it has, and listeners are not notified. A user's move goes
    // through Engine::move_slider, which also fires `changed`.
    void set_value(float v);
    void set_initial(float v) { value_ = v; }
    float min = 0, max = 1;
    Binding changed;

private:
    float value_ = 0;
};

class ScrollView : public Component {
public:
    using Component::Component;
    float x() const { return x_; }
    float y() const { return y_; }
    void set_normalized(float x, float y);
    void set_initial(float x, float y) { x_ = x, y_ = y; }
    std::string content;  // path of the node that scrolls inside it

private:
    float x_ = 0, y_ = 0;
};

enum class PlayState { stopped, playing, paused };

class AudioChannel : public Component {
public:
    using Component::Component;
    void play();
    void stop();
    void pause();
    // Passed on (traced) only when it differs from the volume it has.
    void set_volume(float v);
    float volume() const { return volume_; }
    PlayState state() const { return state_; }
    const Sound* clip = nullptr;
    bool loop = false;
    void set_initial_volume(float v) { volume_ = v; }

private:
    float volume_ = 1;
    PlayState state_ = PlayState::stopped;
};

class Node {
public:
    Node(std::string name, std::string path, Node* parent, Backend& backend)
        : name_(std::move(name)), path_(std::move(path)), parent_(parent), backend_(&backend) {}

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const { return children_; }

    bool shown() const { return shown_; }
    // Shown, with every parent shown, and not destroyed. Kept up to date
    // by show, hide and destroy, so asking costs nothing.
    bool active() const { return active_; }
    void show();
    void hide();
    void set_initial_shown(bool shown);

    bool alive() const { return !destroyed_; }
    bool destroyed() const { return destroyed_; }

    void set_local_scale(float x, float y, float z);
    float scale_x = 1, scale_y = 1, scale_z = 1;

    // Horizontal position of the node's centre in design pixels.
    float world_x() const;

    Rect rect;
    Color color;
    // false for what only decorates (a frame drawn over a card): a press
    // there goes on to what is under it. Its children take their own.
    bool touch = true;
    std::unique_ptr<ImageWidget> image;
    std::unique_ptr<TextWidget> text;
    std::unique_ptr<Button> button;
    std::unique_ptr<Slider> slider;
    std::unique_ptr<ScrollView> scroll;
    std::unique_ptr<AudioChannel> audio;
    std::vector<Controller*> controllers;

    Backend& backend() const { return *backend_; }

private:
    friend class Scene;
    void set_shown(bool shown);
    // Recomputes the active flag of this node and everything under it.
    void refresh_active();

    std::string name_;
    std::string path_;
    Node* parent_;
    std::vector<Node*> children_;
    Backend* backend_;
    Scene* scene_ = nullptr;
    bool shown_ = true;
    bool destroyed_ = false;
    bool active_ = true;
};

struct Camera {
    float orthographic_size = 5;
};

struct DesignSize {
    int width = 1280;
    int height = 720;
};

// Owns every node and resource. Nodes are never freed before the scene is,
// so a reference to a destroyed node is caught, never dangling.
class Scene {
public:
    explicit Scene(Backend& backend);
    Node& root() { return *root_; }
    const Node& root() const { return *root_; }
    // The new last child of `parent`; nullptr when `parent` has a child of
    // that name already.
    Node* add_node(Node& parent, const std::string& name);
    Node* find(const std::string& path) const;
    // Marks the node and everything under it destroyed.
    void destroy(Node& node);

    const std::vector<std::unique_ptr<Node>>& nodes() const { return nodes_; }
    // Goes up whenever a node becomes active or inactive in the hierarchy.
    std::uint64_t activity() const { return activity_; }

    std::map<std::string, std::unique_ptr<Picture>> pictures;
    std::map<std::string, std::unique_ptr<Sound>> sounds;
    std::optional<Camera> camera;
    DesignSize design;
    std::string base_dir;  // folder that picture and sound files are relative to

private:
    friend class Node;
    Backend* backend_;
    std::uint64_t activity_ = 0;
    std::vector<std::unique_ptr<Node>> nodes_;             // in document order, root first
    std::unordered_map<std::string_view, Node*> by_path_;  // keys view the nodes' own paths
    Node* root_;
};

}  // namespace kc
