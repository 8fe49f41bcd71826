// The platform as the app's controllers see it: log, preference store,
// system, clock, timed waits, camera and screen, and the hooks the ad SDK
// uses. Both backends sit behind it.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/backend.h"
#include "platform/main_queue.h"
#include "platform/prefs.h"
#include "platform/scene.h"

namespace kc {

class Controller;
class Engine;

class Context {
public:
    Context(Engine& engine, Backend& backend, PrefStore& prefs)
        : engine_(&engine), backend_(&backend), prefs_(&prefs) {}

    void log_info(std::string_view text) { log(LogLevel::info, text); }
    void log_error(std::string_view text) { log(LogLevel::error, text); }

    std::int32_t pref_int(const std::string& key, std::int32_t fallback) const {
        return prefs_->get_int(key, fallback);
    }
    float pref_float(const std::string& key, float fallback) const { return prefs_->get_float(key, fallback); }
    float pref_float(const PrefKey& key, float fallback) const { return prefs_->get_float(key, fallback); }
    void set_pref_int(const std::string& key, std::int32_t value);
    void set_pref_float(const std::string& key, float value);
    void set_pref_string(const std::string& key, const std::string& value);

    bool is_android() const { return backend_->is_android(); }
    // Not while a screen holds back every press (Engine::hold_presses_under).
    bool back_key_held() const;
    // Opens only absolute http and https links; anything else is refused
    // with one error line. Returns whether the link was opened.
    bool open_url(std::string_view url);
    void quit();
    bool quit_requested() const { return quit_requested_; }

    // Seconds since the program started, single precision.
    float time() const { return time_; }
    // Resumes `resume` on the first frame whose clock is at or after now +
    // seconds, unless `owner` is gone by then. `name` names the routine in
    // a "stopped" line.
    void wait(Controller& owner, float seconds, std::string name, std::function<void()> resume);

    // The main camera; stops the operation when the scene has none.
    Camera& camera() const;
    ScreenSize screen() const { return backend_->screen(); }

    // Destroys the node (and its controllers) before the next frame.
    void destroy_later(Node& node);

    // The ad SDK's side: trace lines, scripted outcomes, the main-thread
    // queue and the display to draw ads on (none in the headless backend).
    void ad_trace(std::string_view line) {
        backend_->count_change();
        backend_->on_ad(line);
    }
    // A game's trace line (ask, answer, sticker).
    void game_trace(std::string_view line) {
        backend_->count_change();
        backend_->on_game(line);
    }
    std::optional<AdOutcome> next_ad_outcome(std::string_view format) { return backend_->next_ad_outcome(format); }
    MainQueue& main_queue() { return main_queue_; }
    AdDisplay* ad_display() { return backend_->ad_display(); }

    // Services the app installs once per program run (the ad SDK).
    template <class T>
    void put_service(std::shared_ptr<T> service) {
        services_[typeid(T)] = std::move(service);
    }
    template <class T>
    T* service() const {
        auto it = services_.find(typeid(T));
        if (it == services_.end()) return nullptr;
        return std::any_cast<std::shared_ptr<T>>(it->second).get();
    }

    Backend& backend() const { return *backend_; }
    PrefStore& prefs() const { return *prefs_; }
    Engine& engine() const { return *engine_; }

private:
    friend class Engine;
    void log(LogLevel level, std::string_view text) {
        backend_->count_change();
        backend_->on_log(level, text);
    }

    Engine* engine_;
    Backend* backend_;
    PrefStore* prefs_;
    MainQueue main_queue_;
    float time_ = 0;
    bool quit_requested_ = false;
    std::map<std::type_index, std::any> services_;
};

}  // namespace kc
