// Content still on its way. The browser build starts with the part of the
// content its first screens need and fetches the rest after the first frame
// (platform/web/pre.js): until that rest is in, a file of it that is not
// there yet is pending, and whoever reads content waits for it (draws the
// picture, plays the sound once it is there) instead of taking it for
// missing. On the desktop all of it is there from the start
// (platform/content_arrival.cpp); the browser build links its own answers
// instead (platform/web/browser_content.cpp).
#pragma once

#include <string>

namespace kc {

bool content_pending(const std::string& file);
// Counts the times content arrived: a change means files that were
// pending may be there now.
unsigned content_arrivals();

}  // namespace kc
