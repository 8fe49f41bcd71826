// Which content has arrived in the browser: the page (platform/web/pre.js)
// calls kidcards_content_arrived as the files of the later package come in.
#include <emscripten/emscripten.h>
#include <unistd.h>

#include "platform/content_arrival.h"

namespace kc {

namespace {

bool all_here = false;
unsigned arrivals = 0;

}  // namespace

bool content_pending(const std::string& file) { return !all_here && access(file.c_str(), F_OK) != 0; }

unsigned content_arrivals() { return arrivals; }

}  // namespace kc

extern "C" {

// More content has arrived; `complete`: all of it.
EMSCRIPTEN_KEEPALIVE void kidcards_content_arrived(int complete) {
    if (complete) kc::all_here = true;
    ++kc::arrivals;
}
}
