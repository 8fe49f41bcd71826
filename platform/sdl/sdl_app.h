// The program in a window: SDL2 drawing, input, sound, preferences and the
// frame loop around the engine. The app's classes and services are passed
// in, so the platform does not depend on the app.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/registry.h"
#include "platform/sdl/options.h"

namespace kc {

class SdlApp;

// Where the window runs, when that is not a desktop: the browser build
// (platform/web/) fills one in. The defaults are the desktop's.
struct SdlHost {
    // Runs the frames of the opened app; empty: SdlApp::run() until it ends.
    std::function<int(std::unique_ptr<SdlApp>)> run_frames;
    // Wraps the store of the preferences file; empty: the file alone.
    std::function<std::unique_ptr<PrefStore>(std::unique_ptr<PrefStore>)> keep_prefs;
    // Without threads the scene loads after the window opens, not meanwhile.
    bool threads = true;
    // The renderer draws with OpenGL (WebGL): a window without it would be
    // made again.
    bool opengl_window = false;
    // The window may not be made smaller than the design's smallest size
    // (kMinWindowWidth x kMinWindowHeight). A host whose window is the
    // screen it is given (a page on a phone) has no such minimum.
    bool minimum_window_size = true;
};

// Finds the content (--content, or relative to the program, which argv0
// names when SDL cannot tell), opens the window on the scene
// and runs until the app quits or the window is closed. Returns the exit
// status: 0, or 1 when the content, the scene or the window cannot be opened.
int run_sdl_app(const SdlOptions& options, const char* argv0, const ClassRegistry& classes, const Engine::Setup& setup,
                const SdlHost& host = {});

class SdlApp {
public:
    // Opens the window and loads the scene; throws std::runtime_error (or
    // LoadError) saying why when either fails.
    SdlApp(const SdlOptions& options, const std::string& content_dir, const ClassRegistry& classes, Engine::Setup setup,
           const SdlHost& host = {});
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // The frame loop: step() at the display's rate, sleeping in between,
    // and for as long as idle_seconds() allows when nothing moves, until the
    // program ends; or max_frames frames at the display's rate, without the
    // long sleeps. Returns the exit status.
    int run(long long max_frames = -1);
    // One frame without sleeping: input, the engine's frame, a redraw if
    // anything changed. False once the program should end. A loop that
    // cannot block (the browser's) calls it once per display frame.
    bool step();
    // After a step: how long, in seconds from now, the next one may wait
    // when no event comes in (infinity: until one does), or none when it is
    // due at the next display frame. The program then sleeps through frames
    // that would only repeat the last one, which changed nothing.
    std::optional<double> idle_seconds() const;

    Engine& engine();
    long long redraws() const;

    // What the window is doing now, for the tests of kiosk mode and the keys.
    struct State {
        bool fullscreen = false;
        bool pointer_grabbed = false;
        bool kiosk = false;
        bool muted = false;
    };
    State state() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kc
