#include "platform/engine.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include "platform/format.h"
#include "platform/regular_file.h"
#include "platform/scene_loader.h"

namespace kc {

// ---- Context ---------------------------------------------------------------

void Context::set_pref_int(const std::string& key, std::int32_t value) {
    prefs_->set(key, value);
    backend_->count_change();
    backend_->on_pref(key, std::to_string(value));
}

void Context::set_pref_string(const std::string& key, const std::string& value) {
    prefs_->set(key, value);
    backend_->count_change();
    backend_->on_pref(key, value);
}

void Context::set_pref_float(const std::string& key, float value) {
    prefs_->set(key, value);
    backend_->count_change();
    backend_->on_pref(key, shortest(value));
}

namespace {

constexpr std::size_t kMaxLinkLength = 2000;

// Whether `text` holds a character that reorders what is shown around it
// (the bidirectional marks, embeddings, overrides and isolates).
bool has_bidi_control(std::string_view text) {
    for (const char* mark : {"\u061C", "\u200E", "\u200F", "\u202A", "\u202B", "\u202C", "\u202D", "\u202E", "\u2066",
                             "\u2067", "\u2068", "\u2069"})
        if (text.find(mark) != std::string_view::npos) return true;
    return false;
}

// Why a link is not opened, or nullopt for an absolute http or https link
// with a host and no user information (in
// "https://www.facebook.com@evil.example/" the host is evil.example), at
// most 2000 characters, holding nothing a shell or a terminal could take
// for something else.
std::optional<std::string> web_link_problem(std::string_view url) {
    auto lower_starts = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    std::size_t rest;
    if (lower_starts("https://")) rest = 8;
    else if (lower_starts("http://")) rest = 7;
    else return "only http and https links are opened";
    if (url.size() > kMaxLinkLength) return "it is longer than " + std::to_string(kMaxLinkLength) + " characters";
    if (has_bidi_control(url)) return "it holds a character that reorders text";
    for (std::size_t i = 0; i < url.size(); ++i) {
        auto c = static_cast<unsigned char>(url[i]);
        if (c <= 0x20 || c == 0x7f) return "it holds a space or a control character";
        // C1 controls, U+0080 to U+009F
        if (c == 0xc2 && i + 1 < url.size() && static_cast<unsigned char>(url[i + 1]) <= 0x9f)
            return "it holds a control character";
    }
    std::string_view after = url.substr(rest);
    std::string_view authority = after.substr(0, after.find_first_of("/?#"));
    if (authority.empty() || authority.front() == ':') return "it names no host";
    if (authority.find('@') != std::string_view::npos) return "it carries a user name or password";
    return std::nullopt;
}

// A refused link as the log shows it: without any user information (it
// may be a password), and cut to its first 100 characters.
std::string link_for_log(std::string_view url) {
    std::string shown(url);
    auto scheme = shown.find("://");
    if (scheme != std::string::npos) {
        auto from = scheme + 3;
        auto authority_end = shown.find_first_of("/?#", from);
        auto at = shown.rfind('@', authority_end == std::string::npos ? std::string::npos : authority_end - 1);
        if (at != std::string::npos && at >= from) shown.replace(from, at - from, "...");
    }
    constexpr std::size_t kShown = 100;
    if (shown.size() > kShown) {
        std::size_t cut = kShown;
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xc0) == 0x80) --cut;  // not inside a character
        shown = shown.substr(0, cut) + "...";
    }
    return shown;
}

}  // namespace

bool Context::back_key_held() const { return backend_->back_key_held() && !engine_->presses_held(); }

bool Context::open_url(std::string_view url) {
    if (auto problem = web_link_problem(url)) {
        log_error("refused to open \"" + link_for_log(url) + "\": " + *problem);
        return false;
    }
    backend_->count_change();
    backend_->on_url(url);
    return true;
}

void Context::quit() {
    quit_requested_ = true;
    backend_->count_change();
    backend_->on_quit();
}

void Context::wait(Controller& owner, float seconds, std::string name, std::function<void()> resume) {
    engine_->waits_.push_back(
        Engine::Wait{owner.lifetime(), &owner, time_ + seconds, std::move(name), std::move(resume)});
}

Camera& Context::camera() const {
    if (!engine_->scene_ || !engine_->scene_->camera) throw Stop("the main camera is missing");
    return *engine_->scene_->camera;
}

void Context::destroy_later(Node& node) { engine_->pending_destroys_.push_back(&node); }

// ---- Engine ----------------------------------------------------------------

Engine::Engine(Backend& backend, PrefStore& prefs, const ClassRegistry& classes, Setup setup)
    : backend_(&backend), prefs_(&prefs), classes_(&classes), setup_(std::move(setup)) {}

Engine::~Engine() { shutdown(); }

namespace {

constexpr std::size_t kMaxSceneBytes = 256u << 20;

std::string read_scene_file(const std::string& file) {
    std::string why;
    auto text = read_regular_file(file, kMaxSceneBytes, &why);
    if (!text) throw LoadError(file + ": cannot open the scene file (" + why + ")");
    return std::move(*text);
}

}  // namespace

void Engine::load_file(const std::string& file) {
    auto slash = file.find_last_of('/');
    start(read_scene_file(file), file, slash == std::string::npos ? "." : file.substr(0, slash), true);
}

void Engine::load_text(std::string text, const std::string& name, const std::string& base_dir) {
    start(std::move(text), name, base_dir, false);
}

void Engine::start(std::string text, const std::string& name, const std::string& base_dir, bool from_file) {
    shutdown();
    // A new program starts from the class-wide start values, also when an
    // earlier one ran in the same process (tests).
    classes_->restart_all();
    scene_name_ = name;
    scene_base_ = base_dir;
    scene_from_file_ = from_file;
    start_program(text);
    // A scene from a file is read again on restart rather than kept: its text
    // is a large part of what the program holds.
    scene_text_ = from_file ? std::string() : std::move(text);
}

void Engine::start_program(const std::string& text) {
    ctx_ = std::make_unique<Context>(*this, *backend_, *prefs_);
    frame_ = -1;
    if (setup_) setup_(*ctx_);
    LoadedScene loaded;
    try {
        loaded = SceneLoader::load(text, scene_name_, scene_base_, *backend_, *classes_, *ctx_);
    } catch (...) {
        ctx_.reset();
        throw;
    }
    scene_ = std::move(loaded.scene);
    controllers_ = std::move(loaded.controllers);
    create_controllers();
}

void Engine::create_controllers() {
    for (auto& c : controllers_) {
        Controller* raw = c.get();
        guarded(raw->def().name, "create", [raw] { raw->create(); });
    }
}

void Engine::shutdown() {
    if (!ctx_) return;
    for (auto& c : controllers_) c->life_.reset();
    waits_.clear();
    pending_destroys_.clear();
    holder_ = nullptr;
    active_.clear();
    active_for_ = ~std::uint64_t(0);
    settled_ = false;
    ctx_->main_queue().clear();
    prefs_->flush();
    // Services (the ad SDK and its worker) go before the objects they call.
    ctx_->services_.clear();
    controllers_.clear();
    scene_.reset();
    ctx_.reset();
}

void Engine::restart() {
    if (!ctx_) return;
    // Read before the running program ends, so a file gone since leaves it running.
    std::string text = scene_from_file_ ? read_scene_file(scene_name_) : scene_text_;
    start(std::move(text), scene_name_, scene_base_, scene_from_file_);
}

void Engine::guarded(const std::string& cls, const std::string& op, const std::function<void()>& step) {
    try {
        step();
    } catch (const Stop& stop) {
        backend_->count_change();
        backend_->on_stopped(cls, op, stop.what());
    } catch (const std::exception& e) {
        backend_->count_change();
        backend_->on_stopped(cls, op, e.what());
    }
}

// guarded() for the steps run on every frame, without building a
// std::function or a string each time.
template <class Step>
void Engine::run_guarded(const ClassDef& def, const char* op, Step&& step) {
    try {
        step();
    } catch (const Stop& stop) {
        backend_->count_change();
        backend_->on_stopped(def.name, op, stop.what());
    } catch (const std::exception& e) {
        backend_->count_change();
        backend_->on_stopped(def.name, op, e.what());
    }
}

bool Engine::apply_destroys() {
    auto pending = std::move(pending_destroys_);
    pending_destroys_.clear();
    for (Node* node : pending) scene_->destroy(*node);
    if (pending.empty()) return false;
    for (auto& c : controllers_)
        if (!c->alive()) c->life_.reset();
    return true;
}

bool Engine::drain_main_queue() {
    auto work = ctx_->main_queue().take(backend_->deterministic());
    for (auto& w : work) guarded("engine", "callback", w);
    return !work.empty();
}

bool Engine::run_waits() {
    std::vector<Wait> due;
    auto keep = std::partition(waits_.begin(), waits_.end(),
                               [&](const Wait& w) { return w.deadline > ctx_->time_ && !w.owner_life.expired(); });
    for (auto it = keep; it != waits_.end(); ++it)
        if (!it->owner_life.expired()) due.push_back(std::move(*it));
    waits_.erase(keep, waits_.end());
    for (auto& w : due) guarded(w.owner->def().name, w.name, w.resume);
    return !due.empty();
}

void Engine::refresh_active() {
    if (active_for_ == scene_->activity()) return;
    active_.clear();
    unstarted_ = 0;
    for (std::size_t i = 0; i < controllers_.size(); ++i) {
        Controller* c = controllers_[i].get();
        if (!c->alive() || !c->node().active()) continue;
        active_.push_back(Active{c, i, c->def().pure_tick});
        if (!c->started_) ++unstarted_;
    }
    active_for_ = scene_->activity();
}

// Screen-start steps, then every active controller's tick in scene order.
// A tick may show or hide nodes: a controller that becomes active in the
// middle still gets its start step and its tick in this frame when it comes
// later in scene order, and one that goes inactive is not ticked. While the
// scene's activity stays the same, every entry of the list is alive and
// active. Returns whether every tick run is pure and no start step ran.
bool Engine::start_and_tick() {
    refresh_active();
    bool pure = unstarted_ == 0;
    for (std::size_t k = 0; unstarted_ > 0 && k < active_.size(); ++k) {
        Controller* raw = active_[k].controller;
        if (raw->started_ || !raw->alive() || !raw->node().active()) continue;
        raw->started_ = true;
        --unstarted_;
        run_guarded(raw->def(), "start", [raw] { raw->start(); });
    }
    refresh_active();
    for (std::size_t k = 0; k < active_.size(); ++k) {
        const Active entry = active_[k];
        Controller* raw = entry.controller;
        if (!raw->started_) {
            raw->started_ = true;
            if (unstarted_ > 0) --unstarted_;
            pure = false;
            run_guarded(raw->def(), "start", [raw] { raw->start(); });
        }
        pure = pure && entry.pure;
        run_guarded(raw->def(), "tick", [raw] { raw->tick(); });
        if (active_for_ != scene_->activity()) {
            refresh_active();
            k = next_after(entry.order);
        }
    }
    return pure;
}

// The list position before the first active controller after `order`, for
// a loop that goes on with ++k.
std::size_t Engine::next_after(std::size_t order) const {
    auto it = std::upper_bound(active_.begin(), active_.end(), order,
                               [](std::size_t o, const Active& a) { return o < a.order; });
    return std::size_t(it - active_.begin()) - 1;
}

void Engine::run_frame(std::optional<float> clock) {
    if (!scene_) return;
    auto idle = always_tick_ ? std::nullopt : idle_until();
    ++frame_;
    ctx_->time_ = clock ? *clock : static_cast<float>(static_cast<double>(frame_) / 60.0);
    backend_->on_frame(frame_);
    // A frame that would only repeat the last one, which changed nothing:
    // every tick would again set what is already set.
    if (idle && ctx_->time_ < *idle) return;
    long long changes = backend_->changes();
    bool busy = apply_destroys();
    busy = drain_main_queue() || busy;
    bool pure = start_and_tick();
    busy = run_waits() || busy;
    prefs_->flush();
    settled_ = pure && !busy && backend_->changes() == changes;
    changes_after_frame_ = backend_->changes();
    prefs_after_frame_ = prefs_->version();
    input_ = false;
}

std::optional<float> Engine::idle_until() const {
    if (!scene_ || !settled_ || input_ || backend_->changes() != changes_after_frame_ ||
        prefs_->version() != prefs_after_frame_ || !pending_destroys_.empty())
        return std::nullopt;
    MainQueue& queue = ctx_->main_queue();
    if (backend_->deterministic() ? !queue.idle() : !queue.empty()) return std::nullopt;
    float until = std::numeric_limits<float>::infinity();
    for (const Wait& w : waits_)
        if (!w.owner_life.expired()) until = std::min(until, w.deadline);
    return until;
}

void Engine::call(Controller& target, int op, const OpArg& arg) {
    const ClassDef& def = target.def();
    if (op < 0 || static_cast<std::size_t>(op) >= def.ops.size()) return;
    const OpDef& od = def.ops[static_cast<std::size_t>(op)];
    input_ = true;
    if (!target.alive()) {
        backend_->count_change();
        backend_->on_stopped(def.name, od.name, "its object was destroyed");
        return;
    }
    guarded(def.name, od.name, [&] { od.call(target, arg); });
}

// The top-level node that `node` is drawn under, and its place among them.
static const Node* top_level(const Node& node) {
    const Node* n = &node;
    while (n->parent() && n->parent()->parent()) n = n->parent();
    return n;
}

bool Engine::held_back(const Node& node) const {
    if (!presses_held()) return false;
    for (const Node* n = &node; n; n = n->parent())
        if (n == holder_) return false;
    const Node* mine = top_level(node);
    const Node* theirs = top_level(*holder_);
    if (mine == theirs || !mine->parent()) return true;
    for (const Node* n : mine->parent()->children()) {
        if (n == theirs) return false;  // the holder comes first: `node` is drawn over it
        if (n == mine) return true;
    }
    return true;
}

bool Engine::click(Node& node) {
    if (!node.active() || !node.button || held_back(node)) return false;
    input_ = true;
    const Binding& b = node.button->click;
    if (!b.valid()) return true;
    OpArg arg;
    if (b.text) arg.text = *b.text;
    if (b.number) arg.number = *b.number;
    call(*b.target, b.op, arg);
    return true;
}

void Engine::move_slider(Slider& slider, float value) {
    input_ = true;
    if (held_back(slider.node())) return;
    value = std::clamp(value, slider.min, slider.max);
    slider.set_initial(value);
    const Binding& b = slider.changed;
    if (!b.valid()) return;
    OpArg arg;
    arg.number = b.number ? *b.number : value;
    call(*b.target, b.op, arg);
}

std::vector<Controller*> Engine::find_all(const std::string& cls) const {
    std::vector<Controller*> out;
    for (auto& c : controllers_)
        if (c->def().name == cls && c->alive()) out.push_back(c.get());
    return out;
}

Controller* Engine::find_one(const std::string& cls) const {
    auto all = find_all(cls);
    return all.empty() ? nullptr : all.front();
}

}  // namespace kc
