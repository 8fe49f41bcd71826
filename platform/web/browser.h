// The program in a browser page: the browser drives the frames, the
// preferences reach the browser's storage, and the browser's back button is
// the back key.
#pragma once

#include <memory>

#include "platform/prefs.h"
#include "platform/sdl/sdl_app.h"

namespace kc {

// Runs the app's frames on the browser's animation frames from now on and
// returns at once; the page keeps the app until it quits.
int run_in_browser(std::unique_ptr<SdlApp> app);

// A store whose flushes, once written to the in-memory file system, are
// copied to the browser's storage as well (platform/web/pre.js).
std::unique_ptr<PrefStore> persisted_in_browser(std::unique_ptr<PrefStore> file_store);

}  // namespace kc
