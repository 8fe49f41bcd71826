#include "platform/web/browser.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/layout.h"
#include "platform/prefs.h"

namespace kc {

namespace {

// How many frames the back key stays down after a press of the browser's
// back button: the app reads it as a held key, on a tick.
constexpr int kBackKeyFrames = 2;

std::unique_ptr<SdlApp> the_app;
int back_key_frames_left = 0;
bool first_frame_reported = false;

void push_back_key(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
}

void frame() {
    if (back_key_frames_left > 0 && --back_key_frames_left == 0) {
        push_back_key(false);
        EM_ASM(if (Module.kidcardsBackDone) Module.kidcardsBackDone(););
    }
    bool running = the_app->step();
    if (!first_frame_reported && the_app->redraws() > 0) {
        first_frame_reported = true;
        EM_ASM(if (Module.kidcardsFirstFrame) Module.kidcardsFirstFrame(); Module.kidcardsFetchRest(););
    }
    if (running) return;
    emscripten_cancel_main_loop();
    the_app.reset();  // flushes the preferences
    EM_ASM(if (Module.kidcardsEnded) Module.kidcardsEnded(););
}

class BrowserPrefs : public PrefStore {
public:
    explicit BrowserPrefs(std::unique_ptr<PrefStore> file) : file_(std::move(file)) {}
    ~BrowserPrefs() override { flush(); }
    std::optional<PrefValue> get(const std::string& key) const override { return file_->get(key); }
    void set(const std::string& key, PrefValue value) override {
        file_->set(key, value);
        changed();
        dirty_ = true;
    }
    void flush() override {
        if (!dirty_) return;
        file_->flush();
        dirty_ = false;
        EM_ASM(if (Module.kidcardsPersist) Module.kidcardsPersist(););
    }

private:
    std::unique_ptr<PrefStore> file_;
    bool dirty_ = false;
};

int run_in_browser(std::unique_ptr<SdlApp> app) {
    the_app = std::move(app);
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}

std::unique_ptr<PrefStore> persisted_in_browser(std::unique_ptr<PrefStore> file_store) {
    return std::make_unique<BrowserPrefs>(std::move(file_store));
}

}  // namespace

SdlHost browser_host() {
    SdlHost host;
    host.run_frames = run_in_browser;
    host.keep_prefs = persisted_in_browser;
    host.threads = false;
    host.opengl_window = true;
    host.minimum_window_size = false;  // the canvas is the window the page has, upright or not
    return host;
}

}  // namespace kc

// Called by the page.
extern "C" {

// The browser's back button was pressed.
EMSCRIPTEN_KEEPALIVE void kidcards_back() {
    if (!kc::the_app || kc::back_key_frames_left > 0) return;
    kc::push_back_key(true);
    kc::back_key_frames_left = kc::kBackKeyFrames;
}

// What the page's tests look at, as JSON: whether the node at `path` is
// shown, its box in CSS pixels of the canvas, its text, a slider's value;
// the number of sound channels playing.
EMSCRIPTEN_KEEPALIVE const char* kidcards_inspect(const char* path) {
    static std::string text;
    nlohmann::json out = nlohmann::json::object();
    out["playing"] = Mix_Playing(-1);
    kc::Node* node = kc::the_app ? kc::the_app->engine().scene().find(path) : nullptr;
    out["found"] = node != nullptr;
    if (node) {
        const kc::Scene& scene = kc::the_app->engine().scene();
        out["shown"] = node->active();
        if (node->slider) out["slider"] = node->slider->value();
        if (node->text) out["text"] = node->text->style().value;
        auto placed = kc::layout_scene(scene);
        if (const kc::Placed* p = kc::find_placed(placed, node)) {
            int pw = 1, ph = 1;
            double cw = 1, ch = 1;
            emscripten_get_canvas_element_size("#canvas", &pw, &ph);
            emscripten_get_element_css_size("#canvas", &cw, &ch);
            kc::Box box = kc::Letterbox::fit(pw, ph, scene.design.width, scene.design.height).to_window(p->box);
            double sx = cw / pw, sy = ch / ph;
            out["box"] = {box.x * sx, box.y * sy, box.w * sx, box.h * sy};
        }
    }
    text = out.dump();
    return text.c_str();
}
}
