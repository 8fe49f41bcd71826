// The monkey: a child let loose on the app for a number of events, drawn
// from a seed. It presses shown buttons (several within one frame, too),
// holds the back key on Android and elsewhere, moves sliders, waits, ends
// and restarts the program and scripts the ads' outcomes, and after every
// event checks what the app promises (docs/reliability.md). The same seed
// gives the same run. Its device keeps a parent's recordings, as the
// window's and the runner's do, in a temporary folder.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/options.h"
#include "platform/prefs.h"

namespace kc {

struct MonkeyOptions {
    long long events = 0;
    std::uint64_t seed = 0;
    std::string scene_file;
    PrefStore* prefs = nullptr;  // none: a store in memory
    // Buttons (node paths) pressed in order before the random events, each
    // checked like them: the clicks of a reproduction.
    std::vector<std::string> clicks{};
};

// 0 when every promise held (a summary on `out`), 1 at the first one broken
// (the seed, the event number, what broke and the last events on `err`),
// 2 when the scene cannot be loaded.
int run_monkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err);

// kidcards --headless --monkey EVENTS [--seed S] [--prefs DIR] [--scene FILE]:
// the scene from --scene or the content folder, as run_headless finds it.
int run_monkey_program(const ProgramOptions& options, const char* argv0);

}  // namespace kc
