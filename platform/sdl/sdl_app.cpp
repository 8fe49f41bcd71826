#include "platform/sdl/sdl_app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/content_arrival.h"
#include "platform/content_dir.h"
#include "platform/format.h"
#include "platform/layout.h"
#include "platform/prefs.h"
#include "platform/sdl/ad_view.h"
#include "platform/sdl/log.h"
#include "platform/sdl/release_memory.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_voice_input.h"
#include "platform/settings.h"

namespace kc {

namespace {

// How far (design pixels) a press on a button inside a scroll view moves
// before it becomes a drag of the view.
constexpr float kDragThreshold = 12;

// SDL, its image and font libraries: initialised for one window's life.
struct SdlLibraries {
    SdlLibraries() {
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        // Left at its default, SDL minimises a window that holds the keyboard
        // on Alt-Tab: kiosk mode keeps it.
        SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
#ifdef SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE
        // Closing the window is a window event the program decides on (kiosk
        // mode ignores it); SDL_QUIT then comes only from signals and the session.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
#endif
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
        if (TTF_Init() != 0) {
            SDL_Quit();
            throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
        }
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
    ~SdlLibraries() {
        IMG_Quit();
        TTF_Quit();
        SDL_Quit();
    }
    SdlLibraries(const SdlLibraries&) = delete;
    SdlLibraries& operator=(const SdlLibraries&) = delete;
};

// The engine flushes the preferences at the end of each frame, before the
// frame is drawn; a save (an atomic write with two fsyncs: tens of
// milliseconds on a busy disk) then delayed the picture of the tap that made
// it (the offer counter on every return to the menu). This store saves once
// the frame is on screen, and at the end.
class SavedAfterDrawing : public PrefStore {
public:
    explicit SavedAfterDrawing(std::unique_ptr<PrefStore> store) : store_(std::move(store)) {}
    ~SavedAfterDrawing() override { save(); }
    std::optional<PrefValue> get(const std::string& key) const override { return store_->get(key); }
    void set(const std::string& key, PrefValue value) override {
        store_->set(key, std::move(value));
        changed();
    }
    void flush() override { due_ = true; }
    void save() {
        if (due_) store_->flush();
        due_ = false;
    }

private:
    std::unique_ptr<PrefStore> store_;
    bool due_ = false;
};

// What can be made again from the content (the music, decoded) goes to the
// user's cache folder; none without a home.
std::string cache_folder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') return std::string(cache) + "/kidcards";
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? std::string(home) + "/.cache/kidcards" : std::string();
}

// Recordings live beside the preferences, in the user's data folder.
std::unique_ptr<RecordingStore> open_recordings(const StderrLog& log) {
    char* dir = SDL_GetPrefPath("Kidcards", "kidcards");
    if (!dir) return nullptr;
    std::string folder = std::string(dir) + "recordings";
    SDL_free(dir);
    return std::make_unique<RecordingStore>(
        folder, [&log](const std::string& text) { log.info(text); },
        [&log](const std::string& text) { log.error(text); });
}

std::unique_ptr<PrefStore> open_prefs(const StderrLog& log, const SdlHost& host) {
    char* dir = SDL_GetPrefPath("Kidcards", "kidcards");
    if (!dir) {
        log.error(std::string("no folder for preferences (") + SDL_GetError() + "); settings will not be kept");
        return std::make_unique<MemoryPrefs>();
    }
    std::string file = std::string(dir) + "prefs.json";
    SDL_free(dir);
    auto store = std::make_unique<FilePrefs>(file, [&log](const std::string& text) { log.error(text); });
    if (host.keep_prefs) return host.keep_prefs(std::move(store));
    return store;
}

}  // namespace

struct SdlApp::Impl {
    // The pointer (mouse or one finger) from press to release.
    struct Pointer {
        bool down = false;
        SDL_FingerID finger = -1;  // -1: the mouse
        Point from;
        Node* button = nullptr;
        Node* slider = nullptr;
        Box slider_box;
        Node* scroll = nullptr;
        bool dragging_scroll = false;
        float scroll_from = 0, scroll_spare = 0;
    };

    SdlOptions options;
    SdlHost host;
    std::string content_dir;
    StderrLog log;
    std::optional<SdlLibraries> libraries;
    // Members go in reverse order: the engine first (its shutdown flushes
    // the preferences and ends the services that may still draw ads or play
    // sounds), the window and SDL last; also when the constructor throws.
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window_owner{nullptr, SDL_DestroyWindow};
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer_owner{nullptr, SDL_DestroyRenderer};
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> painter;
    std::unique_ptr<SdlAudio> audio;
    std::unique_ptr<AdView> ads;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<SavedAfterDrawing> prefs;
    std::unique_ptr<RecordingStore> recordings;
    std::unique_ptr<SdlVoiceInput> voice;
    std::unique_ptr<Engine> engine;
    Uint64 started = 0;
    Uint32 started_ticks = 0;  // SDL_GetTicks() at `started`, the clock of the events
    float last_clock = 0;      // of the last frame run
    Uint32 wake_event = 0;     // posted by other threads when they queue work for the main thread
    double frame_seconds = 1.0 / 60;
    long long redraw_count = 0;
    unsigned arrivals_seen = 0;
    Pointer pointer;
    Node* focused = nullptr;
    int exit_status = 0;
    bool kiosk = false;
    bool window_taken = false;  // hidden, moved, resized or left since the last frame
    bool display_left = false;  // moved or resized off the display's bounds since the last frame
    SDL_Rect windowed{};        // where the window goes back to when it leaves full screen

    Impl(const SdlOptions& o, const std::string& content, const ClassRegistry& classes, Engine::Setup setup,
         const SdlHost& h);
    ~Impl();
    void load_while_opening_window();
    void open_window();
    bool step();
    void handle(const SDL_Event& e);
    void handle_window(const SDL_WindowEvent& e);
    void set_in_front(bool in_front, Uint32 when);
    void handle_key(const SDL_KeyboardEvent& e);
    void press(Point window_px);
    void drag(Point window_px);
    void release(Point window_px);
    void press_button(Node* node);
    void move_focus(int direction);
    void sleep_until(double deadline);
    std::optional<double> idle_seconds() const;
    // Sleeps until an event comes in or `seconds` have passed.
    void sleep_idle(double seconds);
    // While no event waits: decodes ahead what a tap may show next, one
    // piece or all of it. True when it decoded anything (the time it took
    // has passed).
    bool work_ahead(bool all);
    void push_scripted_clicks(long long frame);
    void update_screen_size();
    void follow_settings();
    void toggle_fullscreen();
    void set_fullscreen(bool full);
    bool covers_display(const SDL_Rect& at) const;
    void take_window_back();
    void paint();
    void draw();
    bool save_screenshot();
    Letterbox letterbox() const;
    Box design_box() const;
    Point to_design(Point window_px) const { return letterbox().to_design(window_px); }
    Point mouse_to_pixels(int x, int y) const;
    float now() const;
};

SdlApp::Impl::Impl(const SdlOptions& o, const std::string& content, const ClassRegistry& classes, Engine::Setup setup,
                   const SdlHost& h)
    : options(o), host(h), content_dir(content), log(o.log_level) {
    map_large_blocks_apart();
    if (options.scene_file.empty()) options.scene_file = content_dir + "/scene.json";
    audio = std::make_unique<SdlAudio>(log, options.mute);
    audio->set_cache_folder(cache_folder());
    ads = std::make_unique<AdView>(
        [this](const char* what, const std::function<void()>& callback) { engine->guarded("ad", what, callback); },
        [this] { backend->mark_dirty(); });
    backend = std::make_unique<SdlBackend>(log, *audio, *ads, options.android);
    backend->set_screen(ScreenSize{options.width, options.height});  // until the window says
    auto opened = open_prefs(log, host);
    if (auto* file = dynamic_cast<FilePrefs*>(opened.get()))
        backend->set_pref_folder(file->file().parent_path().string());
    else if (char* dir = SDL_GetPrefPath("Kidcards", "kidcards")) {
        backend->set_pref_folder(dir);
        SDL_free(dir);
    }
    prefs = std::make_unique<SavedAfterDrawing>(std::move(opened));
    recordings = open_recordings(log);
    voice = std::make_unique<SdlVoiceInput>(log, *audio);
    backend->attach_voice(recordings.get(), voice.get());
    if (options.kiosk) settings::kiosk.write(*prefs, 1);
    if (!options.language.empty()) settings::language.write(*prefs, options.language);
    engine = std::make_unique<Engine>(*backend, *prefs, classes, std::move(setup));
    backend->attach(*engine);
    load_while_opening_window();
    update_screen_size();
    follow_settings();
    backend->release_sdl_calls();
    for (const auto& click : options.clicks)
        if (!engine->scene().find(click.path))
            throw std::runtime_error("--click: no node at path \"" + click.path + "\"");
    wake_event = SDL_RegisterEvents(1);
    if (wake_event != Uint32(-1)) {
        Uint32 type = wake_event;
        engine->ctx().main_queue().set_wake([type] {
            SDL_Event e{};
            e.type = type;
            SDL_PushEvent(&e);
        });
    }
    started = SDL_GetPerformanceCounter();
    started_ticks = SDL_GetTicks();
}

// The scene loads on a thread of its own while SDL starts and opens the
// window (each takes some tens of milliseconds before the first frame);
// the loading reaches SDL only through the backend, which holds those calls
// until the window is open. A host without threads (the browser) loads
// after the window opens.
void SdlApp::Impl::load_while_opening_window() {
    std::exception_ptr failed;
    auto load = [&] {
        try {
            auto begin = std::chrono::steady_clock::now();
            engine->load_file(options.scene_file);
            auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            release_free_memory();  // the parsed document's
            log.info("loaded " + options.scene_file + " in " + std::to_string(int(ms)) + " ms");
        } catch (...) {
            failed = std::current_exception();
        }
    };
    backend->hold_sdl_calls();
    if (host.threads) {
        std::thread loader(load);
        struct Join {
            std::thread& t;
            ~Join() { t.join(); }
        } join{loader};
        open_window();
        // The window's back buffer, made at the first drawing (the software
        // renderer's shared-memory image), is made while the loading goes on.
        SDL_RenderClear(renderer);
        SDL_RenderFlush(renderer);
        painter = std::make_unique<SceneRenderer>(renderer, content_dir, log, host.threads);
    } else {
        open_window();
        load();
        painter = std::make_unique<SceneRenderer>(renderer, content_dir, log, host.threads);
    }
    if (failed) std::rethrow_exception(failed);  // read once the loading has ended
}

SdlApp::Impl::~Impl() {
    if (engine && engine->loaded()) engine->ctx().main_queue().set_wake({});
}

void SdlApp::Impl::open_window() {
    libraries.emplace();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (host.opengl_window) flags |= SDL_WINDOW_OPENGL;
    windowed = SDL_Rect{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), options.width, options.height};
    SDL_Rect where = windowed;
    // Made over the whole display, the window has the display's size also
    // where no window manager makes it full screen (see set_fullscreen).
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_GetDisplayBounds(0, &where);
    }
    window = SDL_CreateWindow("Kidcards", where.x, where.y, where.w, where.h, flags);
    if (!window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    if (host.minimum_window_size) SDL_SetWindowMinimumSize(window, kMinWindowWidth, kMinWindowHeight);
    window_owner.reset(window);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    renderer_owner.reset(renderer);
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        frame_seconds = 1.0 / mode.refresh_rate;
}

float SdlApp::Impl::now() const {
    return float(double(SDL_GetPerformanceCounter() - started) / double(SDL_GetPerformanceFrequency()));
}

void SdlApp::Impl::update_screen_size() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    backend->set_screen(ScreenSize{w, h});
}

Letterbox SdlApp::Impl::letterbox() const {
    ScreenSize s = backend->screen();
    const DesignSize& d = engine->scene().design;
    return Letterbox::fit(s.width, s.height, d.width, d.height, ads->strip_top(), ads->strip_bottom());
}

// Kiosk mode and muting are stored settings: --kiosk and the M key write
// them, the parents' corner turns kiosk mode off; the window follows.
void SdlApp::Impl::follow_settings() {
    bool want_kiosk = settings::kiosk.on(*prefs);
    if (want_kiosk != kiosk) {
        kiosk = want_kiosk;
        if (kiosk) set_fullscreen(true);
        SDL_SetWindowMouseGrab(window, kiosk ? SDL_TRUE : SDL_FALSE);
        // The keyboard too, so that the desktop's own shortcuts (Alt-Tab) stay in the app.
        SDL_SetWindowKeyboardGrab(window, kiosk ? SDL_TRUE : SDL_FALSE);
        log.info(kiosk ? "kiosk mode: full screen, the pointer and keyboard kept in the window, no quitting"
                       : "kiosk mode is off");
    }
    audio->set_muted(settings::muted.on(*prefs));
}

void SdlApp::Impl::toggle_fullscreen() {
    set_fullscreen(!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN));
    backend->mark_dirty();
}

// On X11 it is the window manager that makes a window full screen; with
// none, the window keeps its size while SDL takes it for the display's, and
// a display-sized drawing is cut to the window. So the window is first
// moved and sized over its display itself, and put back on leaving.
void SdlApp::Impl::set_fullscreen(bool full) {
    bool was_full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
    const char* driver = SDL_GetCurrentVideoDriver();
    bool x11 = driver && std::string_view(driver) == "x11";
    SDL_Rect display;
    if (x11 && full && !was_full &&
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display) == 0) {
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.w, &windowed.h);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
    }
    SDL_SetWindowFullscreen(window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (x11 && !full && was_full) {
        SDL_SetWindowSize(window, windowed.w, windowed.h);
        SDL_SetWindowPosition(window, windowed.x, windowed.y);
    }
    update_screen_size();
}

bool SdlApp::Impl::covers_display(const SDL_Rect& at) const {
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display) != 0) return true;
    return SDL_RectEquals(&display, &at);
}

// In kiosk mode the window comes back whatever the desktop did to it:
// shown, restored, full screen again and given the keyboard. A window
// manager that takes full screen away moves or resizes the window without
// SDL noticing (it still reports the display's bounds), so SDL is told to
// leave full screen before it enters it again.
void SdlApp::Impl::take_window_back() {
    Uint32 flags = SDL_GetWindowFlags(window);
    if (!(flags & SDL_WINDOW_SHOWN)) SDL_ShowWindow(window);
    if (flags & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window);
    if (!(flags & SDL_WINDOW_FULLSCREEN) || std::exchange(display_left, false)) {
        SDL_Rect keep = windowed;
        SDL_SetWindowFullscreen(window, 0);
        set_fullscreen(true);
        windowed = keep;
    }
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
    backend->mark_dirty();
}

Box SdlApp::Impl::design_box() const {
    const DesignSize& d = engine->scene().design;
    return Box{0, 0, float(d.width), float(d.height)};
}

Point SdlApp::Impl::mouse_to_pixels(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    ScreenSize s = backend->screen();
    return Point{float(x) * float(s.width) / float(std::max(ww, 1)),
                 float(y) * float(s.height) / float(std::max(wh, 1))};
}

// ---- The frame -------------------------------------------------------------

bool SdlApp::Impl::step() {
    long long next = engine->frame() + 1;
    push_scripted_clicks(next);
    for (SDL_Event e; SDL_PollEvent(&e);) handle(e);
    if (backend->quit_requested()) return false;
    if (std::exchange(window_taken, false) && kiosk) take_window_back();
    display_left = false;
    if (content_arrivals() != arrivals_seen) {  // pictures and sounds that waited for their files
        arrivals_seen = content_arrivals();
        audio->play_arrived();
        backend->mark_dirty();
    }
    float clock = std::max(now(), last_clock);
    ads->update(clock);
    engine->run_frame(clock);
    last_clock = clock;
    bool held = backend->back_key_held();
    backend->frame_done();
    follow_settings();
    if (backend->back_key_held() != held) engine->input_changed();
    bool last = options.frames > 0 && engine->frame() + 1 >= options.frames;
    if (last && !options.screenshot.empty()) {
        if (!save_screenshot()) exit_status = 1;
        backend->mark_dirty();
    }
    if (backend->take_dirty()) draw();
    prefs->save();
    if (focused && !focused->active()) focused = nullptr;
    return !last && !backend->quit_requested();
}

void SdlApp::Impl::paint() {
    painter->begin(letterbox(), design_box());
    painter->draw_scene(layout_scene(engine->scene()), engine->scene().base_dir, focused);
    painter->no_clip();
    ads->draw(*painter, design_box(), letterbox().scale);
}

void SdlApp::Impl::draw() {
    paint();
    SDL_RenderPresent(renderer);
    ++redraw_count;
}

// Reads the picture back before it is presented, when the back buffer
// still holds it.
bool SdlApp::Impl::save_screenshot() {
    paint();
    ScreenSize s = backend->screen();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = shot && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, options.screenshot.c_str()) == 0;
    if (!ok) log.error("cannot save the screenshot " + options.screenshot + ": " + SDL_GetError());
    else log.info("saved " + options.screenshot);
    if (shot) SDL_FreeSurface(shot);
    return ok;
}

void SdlApp::Impl::push_scripted_clicks(long long frame) {
    for (const auto& click : options.clicks) {
        bool down = click.frame == frame, up = click.frame + 1 == frame;
        if (!down && !up) continue;
        Node* node = engine->scene().find(click.path);
        auto placed = layout_scene(engine->scene());
        const Placed* p = find_placed(placed, node);
        if (!p) {
            log.error("--click " + click.path + ": the node is not shown at frame " + std::to_string(frame));
            continue;
        }
        Point px = letterbox().to_window(Point{p->box.centre_x(), p->box.centre_y()});
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        ScreenSize s = backend->screen();
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(px.x * float(ww) / float(std::max(s.width, 1)));
        e.button.y = int(px.y * float(wh) / float(std::max(s.height, 1)));
        SDL_PushEvent(&e);
    }
}

// ---- Input -----------------------------------------------------------------

void SdlApp::Impl::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: backend->request_quit(); break;
        case SDL_WINDOWEVENT: handle_window(e.window); break;
        // A phone's app going behind another, or the screen locking.
        case SDL_APP_WILLENTERBACKGROUND: set_in_front(false, e.common.timestamp); break;
        case SDL_APP_DIDENTERFOREGROUND: set_in_front(true, e.common.timestamp); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            painter = std::make_unique<SceneRenderer>(renderer, content_dir, log, host.threads);
            backend->mark_dirty();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: handle_key(e.key); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !pointer.down) {
                pointer.finger = -1;
                press(mouse_to_pixels(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && pointer.down && pointer.finger == -1)
                drag(mouse_to_pixels(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && pointer.down &&
                pointer.finger == -1)
                release(mouse_to_pixels(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            ScreenSize s = backend->screen();
            Point px{e.tfinger.x * float(s.width), e.tfinger.y * float(s.height)};
            if (e.type == SDL_FINGERDOWN && !pointer.down) {
                pointer.finger = e.tfinger.fingerId;
                press(px);
            } else if (pointer.down && pointer.finger == e.tfinger.fingerId) {
                if (e.type == SDL_FINGERMOTION) drag(px);
                else release(px);
            }
            break;
        }
        default: break;
    }
}

// Time in front is what the daily limit counts: hidden (a browser's tab
// too), minimised or without the focus, the app is not in front.
void SdlApp::Impl::set_in_front(bool in_front, Uint32 when) {
    if (backend->in_front() == in_front) return;
    backend->set_in_front(in_front);
    engine->input_changed();
    if (in_front) return;
    // Out of front the frames may stop (a hidden browser tab runs none), and
    // then this event comes in only when they start again: a frame at the
    // event's own time lets the app see when it went.
    float at = std::clamp(float(double(when - started_ticks) / 1000.0), last_clock, now());
    engine->run_frame(at);
    last_clock = at;
}

void SdlApp::Impl::handle_window(const SDL_WindowEvent& e) {
    if (e.event == SDL_WINDOWEVENT_HIDDEN || e.event == SDL_WINDOWEVENT_MINIMIZED ||
        e.event == SDL_WINDOWEVENT_FOCUS_LOST)
        set_in_front(false, e.timestamp);
    if (e.event == SDL_WINDOWEVENT_SHOWN || e.event == SDL_WINDOWEVENT_RESTORED ||
        e.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        set_in_front(true, e.timestamp);
    // The window's close button, and Alt-F4 where the desktop sends it as one.
    if (e.event == SDL_WINDOWEVENT_CLOSE && !kiosk) backend->request_quit();
    if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.event == SDL_WINDOWEVENT_RESIZED) {
        update_screen_size();
        engine->input_changed();
    }
    if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.event == SDL_WINDOWEVENT_RESIZED ||
        e.event == SDL_WINDOWEVENT_EXPOSED || e.event == SDL_WINDOWEVENT_SHOWN || e.event == SDL_WINDOWEVENT_RESTORED)
        backend->mark_dirty();
    switch (e.event) {
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST: window_taken = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: {
            SDL_Rect at{0, 0, e.data1, e.data2};
            SDL_GetWindowPosition(window, &at.x, &at.y);
            if (!covers_display(at)) window_taken = display_left = true;
            break;
        }
        case SDL_WINDOWEVENT_MOVED: {
            SDL_Rect at{e.data1, e.data2, 0, 0};
            SDL_GetWindowSize(window, &at.w, &at.h);
            if (!covers_display(at)) window_taken = display_left = true;
            break;
        }
        default: break;
    }
}

void SdlApp::Impl::handle_key(const SDL_KeyboardEvent& e) {
    SDL_Keycode key = e.keysym.sym;
    bool down = e.type == SDL_KEYDOWN;
    bool back = key == SDLK_AC_BACK || (key == SDLK_ESCAPE && options.android);
    // As on a phone, the back key closes a full-screen ad; so do Escape and Backspace.
    if (ads->take_key(key, down, e.repeat, back || key == SDLK_ESCAPE || key == SDLK_BACKSPACE)) return;
    if (back) {
        backend->set_back_key(down);
        engine->input_changed();
        return;
    }
    if (!down || e.repeat) return;
    if (key == SDLK_F11 && !kiosk) return toggle_fullscreen();
    if (key == SDLK_m) {
        settings::muted.write(*prefs, audio->muted() ? 0 : 1);
        return follow_settings();
    }
    if (ads->covers_app()) return;
    switch (key) {
        // The open screen's way home: a level's home button, the sound
        // panel's close button, the grown-ups' gate's close button.
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
            press_button(button_for_operation(layout_scene(engine->scene()), {"close", "back", "back1"}));
            break;
        case SDLK_RIGHT: press_button(button_for_operation(layout_scene(engine->scene()), "next")); break;
        case SDLK_LEFT: press_button(button_for_operation(layout_scene(engine->scene()), "prev")); break;
        case SDLK_TAB: move_focus((e.keysym.mod & KMOD_SHIFT) ? -1 : 1); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            if (focused && focused->active()) press_button(focused);
            break;
        default: break;
    }
}

void SdlApp::Impl::press_button(Node* node) {
    if (node) engine->click(*node);
}

// Tab walks the buttons a press could reach (not those under a screen
// drawn over them) in drawing order; Enter or space presses the focused one.
void SdlApp::Impl::move_focus(int direction) {
    std::vector<Node*> buttons;
    auto placed = layout_scene(engine->scene());
    for (const Placed& p : placed)
        if (p.node->button && hit_test(placed, Point{p.box.centre_x(), p.box.centre_y()}).button == p.node)
            buttons.push_back(p.node);
    if (buttons.empty()) return;
    auto it = std::find(buttons.begin(), buttons.end(), focused);
    long n = long(buttons.size());
    long at = it == buttons.end() ? (direction > 0 ? 0 : n - 1) : ((it - buttons.begin()) + direction + n) % n;
    focused = buttons[std::size_t(at)];
    backend->mark_dirty();
}

void SdlApp::Impl::press(Point window_px) {
    Point p = to_design(window_px);
    if (ads->press(p, design_box(), letterbox().scale)) return;
    auto placed = layout_scene(engine->scene());
    PointerHit hit = hit_test(placed, p);
    SDL_FingerID finger = pointer.finger;
    pointer = Pointer{};
    pointer.down = true;
    pointer.finger = finger;
    pointer.from = p;
    pointer.scroll = hit.scroll;
    if (hit.scroll) {
        const Placed* view = find_placed(placed, hit.scroll);
        const Placed* content = find_placed(placed, engine->scene().find(hit.scroll->scroll->content));
        if (view && content) pointer.scroll_spare = std::max(0.f, content->box.w - view->box.w);
        pointer.scroll_from = hit.scroll->scroll->x();
        pointer.dragging_scroll = !hit.button && !hit.slider;
    }
    if (hit.slider) {
        pointer.slider = hit.slider;
        pointer.slider_box = find_placed(placed, hit.slider)->box;
        engine->move_slider(*hit.slider->slider, slider_value_at(*hit.slider->slider, pointer.slider_box, p.x));
    } else if (hit.button) {
        pointer.button = hit.button;
        hit.button->button->pressed = true;
    }
    backend->mark_dirty();
}

void SdlApp::Impl::drag(Point window_px) {
    Point p = to_design(window_px);
    if (pointer.slider) {
        if (pointer.slider->active())
            engine->move_slider(*pointer.slider->slider,
                                slider_value_at(*pointer.slider->slider, pointer.slider_box, p.x));
        backend->mark_dirty();
        return;
    }
    if (pointer.button && pointer.scroll && std::fabs(p.x - pointer.from.x) > kDragThreshold) {
        pointer.button->button->pressed = false;
        pointer.button = nullptr;
        pointer.dragging_scroll = true;
        backend->mark_dirty();
    }
    if (pointer.dragging_scroll && pointer.scroll_spare > 0 && pointer.scroll->active()) {
        ScrollView& view = *pointer.scroll->scroll;
        float x = std::clamp(pointer.scroll_from - (p.x - pointer.from.x) / pointer.scroll_spare, 0.f, 1.f);
        if (x != view.x()) view.set_normalized(x, view.y());
    }
}

void SdlApp::Impl::release(Point window_px) {
    Node* button = pointer.button;
    pointer = Pointer{};
    if (!button) return;
    button->button->pressed = false;
    backend->mark_dirty();
    // The press counts only if it ends on the button that took it.
    PointerHit hit = hit_test(layout_scene(engine->scene()), to_design(window_px));
    if (hit.button == button) engine->click(*button);
}

// ---- The loop --------------------------------------------------------------

// Sleeps in the event wait so that input is taken as it comes.
void SdlApp::Impl::sleep_until(double deadline) {
    for (;;) {
        double left = deadline - double(now());
        if (left <= 0) return;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, std::max(1, int(std::ceil(left * 1000))))) handle(e);
        if (backend->quit_requested()) return;
    }
}

std::optional<double> SdlApp::Impl::idle_seconds() const {
    // Runs counted in frames (--frames, --click PATH@FRAME) run every frame.
    if (options.frames > 0) return std::nullopt;
    for (const auto& click : options.clicks)
        if (click.frame + 1 >= engine->frame()) return std::nullopt;
    if (ads->counting_down()) return std::nullopt;
    auto until = engine->idle_until();
    if (!until) return std::nullopt;
    return double(*until) - double(now());
}

bool SdlApp::Impl::work_ahead(bool all) {
    bool worked = false;
    for (; all || !worked;) {
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return worked;
        bool pictures = painter->may_decode_ahead() &&
                        painter->decode_ahead(layout_scene(engine->scene()), engine->scene().base_dir);
        if (!pictures && !audio->decode_ahead()) return worked;
        worked = true;
    }
    return worked;
}

void SdlApp::Impl::sleep_idle(double seconds) {
    SDL_Event e;
    bool got = std::isinf(seconds) ? SDL_WaitEvent(&e) == 1
                                   : SDL_WaitEventTimeout(&e, std::max(1, int(std::ceil(seconds * 1000)))) == 1;
    if (got) handle(e);
}

SdlApp::SdlApp(const SdlOptions& options, const std::string& content_dir, const ClassRegistry& classes,
               Engine::Setup setup, const SdlHost& host)
    : impl_(std::make_unique<Impl>(options, content_dir, classes, std::move(setup), host)) {}

SdlApp::~SdlApp() = default;

bool SdlApp::step() { return impl_->step(); }

std::optional<double> SdlApp::idle_seconds() const { return impl_->idle_seconds(); }

Engine& SdlApp::engine() { return *impl_->engine; }

long long SdlApp::redraws() const { return impl_->redraw_count; }

SdlApp::State SdlApp::state() const {
    Uint32 flags = SDL_GetWindowFlags(impl_->window);
    // The grab asked for: SDL holds it whenever the window has the focus.
    return State{(flags & SDL_WINDOW_FULLSCREEN) != 0, (flags & SDL_WINDOW_MOUSE_GRABBED) != 0, impl_->kiosk,
                 impl_->audio->muted()};
}

int SdlApp::run(long long max_frames) {
    double next = impl_->now();
    for (long long n = 1; impl_->step() && n != max_frames; ++n) {
        next += impl_->frame_seconds;
        double now = impl_->now();
        if (next < now - impl_->frame_seconds) next = now;  // after a stall, no burst of frames
        // A run counted in frames runs every one of them.
        auto idle = max_frames > 0 ? std::nullopt : impl_->idle_seconds();
        // Between frames that only repeat the last one (a run counted in
        // frames too), the time goes to decoding ahead.
        bool repeat = idle || (impl_->engine->idle_until() && next - now > 0.004);
        if (repeat && impl_->work_ahead(idle && *idle > next - now)) {
            idle = max_frames > 0 ? std::nullopt : impl_->idle_seconds();
            now = impl_->now();
        }
        if (idle && *idle > next - now) {
            impl_->sleep_idle(*idle);
            next = impl_->now();
        } else {
            impl_->sleep_until(next);
        }
    }
    return impl_->exit_status;
}

namespace {

// SDL's own idea of the program's folder, else the platform's.
std::string sdl_program_dir(const char* argv0) {
    char* base = SDL_GetBasePath();
    if (!base) return program_dir(argv0);
    std::string dir = base;
    SDL_free(base);
    return dir;
}

}  // namespace

int run_sdl_app(const SdlOptions& options, const char* argv0, const ClassRegistry& classes, const Engine::Setup& setup,
                const SdlHost& host) {
    try {
        std::string content_dir = find_content(options.content_dir, sdl_program_dir(argv0));
        if (host.run_frames)
            return host.run_frames(std::make_unique<SdlApp>(options, content_dir, classes, setup, host));
        SdlApp app(options, content_dir, classes, setup, host);
        return app.run();
    } catch (const LoadError& e) {
        for (const auto& error : e.errors()) std::fprintf(stderr, "error: %s\n", printable(error).c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", printable(e.what()).c_str());
        return 1;
    }
}

}  // namespace kc
