// The engine: loads a scene, creates its controllers, runs frames and is the
// call boundary where a stopped operation is reported and the program goes on.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/context.h"
#include "platform/controller.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "platform/scene.h"

namespace kc {

// A scene that cannot be loaded: "FILE: JSON_PATH: what was expected",
// one such line for each fault found.
class LoadError : public std::runtime_error {
public:
    explicit LoadError(const std::string& error) : std::runtime_error(error), errors_{error} {}
    explicit LoadError(const std::vector<std::string>& errors) : std::runtime_error(joined(errors)), errors_(errors) {}
    const std::vector<std::string>& errors() const { return errors_; }

private:
    static std::string joined(const std::vector<std::string>& lines) {
        std::string out;
        for (const auto& line : lines) out += (out.empty() ? "" : "\n") + line;
        return out;
    }
    std::vector<std::string> errors_;
};

class Engine {
public:
    // Installs the app's services (the ad SDK) at every program start.
    using Setup = std::function<void(Context&)>;

    Engine(Backend& backend, PrefStore& prefs, const ClassRegistry& classes, Setup setup = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Loads the scene and runs every controller's creation step. Throws
    // LoadError and leaves no scene loaded when the file is bad.
    void load_file(const std::string& file);
    void load_text(std::string text, const std::string& name, const std::string& base_dir = ".");

    // One frame: frame line, queued callbacks, screen-start steps, ticks,
    // timed waits that are due. The clock comes from `clock` or frame/60.
    void run_frame(std::optional<float> clock = std::nullopt);
    // Whether the program may sleep instead of running the next frame, and
    // until which clock time (infinity: until something happens). Set when
    // the last frame ran only pure ticks (ClassDef::pure_tick), no start
    // step, wait or callback, and changed nothing; nothing may have changed
    // since, no call, click or slider move come in, and no callback be
    // queued, and the preference store not changed. Such a frame would do
    // again what the last one did, which changed nothing. Input the engine does not see (keys, the platform,
    // the screen) is the caller's to report with input_changed().
    std::optional<float> idle_until() const;
    void input_changed() { input_ = true; }
    // run_frame() itself leaves out the ticks of a frame that idle_until()
    // says would only repeat the last one. With always_tick, it runs them all
    // (what the tests compare the shortcut with).
    void set_always_tick(bool always) { always_tick_ = always; }
    // The frame number goes on without a frame run (a headless run that
    // lets idle frames go keeps its frame numbers).
    void skip_frame() { ++frame_; }
    // Ends the program and starts it again on the same preference store,
    // with every class-wide value back at its start.
    void restart();
    // Ends the program: flushes the preferences, drops the scene.
    void shutdown();

    // While `screen` is shown, a press reaches only the buttons inside it
    // and those drawn over it (under a later top-level node); every other
    // press, the back key and slider moves are ignored. nullptr lifts it.
    void hold_presses_under(Node* screen) { holder_ = screen; }
    bool presses_held() const { return holder_ && holder_->alive() && holder_->active(); }

    // The user presses a button; false when its node is not active, or a
    // screen over it holds the press back.
    bool click(Node& node);
    // The user moves a slider: clamped to its range, then its binding fires.
    void move_slider(Slider& slider, float value);
    // Calls an operation on a controller through the call boundary.
    void call(Controller& target, int op, const OpArg& arg);

    // The scene's live controllers of a class, in scene order.
    std::vector<Controller*> find_all(const std::string& cls) const;
    Controller* find_one(const std::string& cls) const;
    template <class T>
    T* find() const {
        for (auto& c : controllers_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
        return nullptr;
    }

    // Runs `step` and reports a Stop (or any other failure) as one
    // "stopped CLASS.OPERATION: REASON" line.
    void guarded(const std::string& cls, const std::string& op, const std::function<void()>& step);

    Scene& scene() { return *scene_; }
    bool loaded() const { return scene_ != nullptr; }
    Context& ctx() { return *ctx_; }
    long long frame() const { return frame_; }
    const ClassRegistry& classes() const { return *classes_; }
    Backend& backend() { return *backend_; }

private:
    friend class Context;
    struct Wait {
        std::weak_ptr<void> owner_life;
        Controller* owner;
        float deadline;
        std::string name;
        std::function<void()> resume;
    };

    void start(std::string text, const std::string& name, const std::string& base_dir, bool from_file);
    void start_program(const std::string& text);
    void create_controllers();
    bool apply_destroys();
    bool run_waits();
    bool drain_main_queue();
    // The controllers whose node is active, as indices in scene order;
    // rebuilt when the scene's activity changes.
    void refresh_active();
    std::size_t next_after(std::size_t order) const;
    bool start_and_tick();
    bool held_back(const Node& node) const;
    template <class Step>
    void run_guarded(const ClassDef& def, const char* op, Step&& step);

    Backend* backend_;
    PrefStore* prefs_;
    const ClassRegistry* classes_;
    Setup setup_;
    std::unique_ptr<Context> ctx_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::vector<Wait> waits_;
    std::vector<Node*> pending_destroys_;
    Node* holder_ = nullptr;
    struct Active {
        Controller* controller;
        std::size_t order;  // its index in controllers_
        bool pure;
    };
    std::vector<Active> active_;
    std::uint64_t active_for_ = ~std::uint64_t(0);  // the scene activity active_ was built for
    std::size_t unstarted_ = 0;                     // in active_, not yet started
    bool settled_ = false;                          // the last frame changed nothing
    bool input_ = false;                            // a call, click or move since the last frame
    bool always_tick_ = false;
    long long changes_after_frame_ = 0;
    std::uint64_t prefs_after_frame_ = 0;
    long long frame_ = -1;
    std::string scene_text_, scene_name_, scene_base_;
    bool scene_from_file_ = false;
};

}  // namespace kc
