// The program in a browser page: the browser drives the frames, the
// preferences reach the browser's storage, and the browser's back button is
// the back key.
#pragma once

#include "platform/sdl/sdl_app.h"

namespace kc {

// The window's host in the page, for run_sdl_app: the app's frames run on
// the browser's animation frames (run_sdl_app then returns at once, and the
// page keeps the app until it quits); the preferences, once flushed to the
// in-memory file system, are copied to the browser's storage as well
// (platform/web/pre.js); no threads; a WebGL canvas.
SdlHost browser_host();

}  // namespace kc
