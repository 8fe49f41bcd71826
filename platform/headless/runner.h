// The headless runner: loads a scene, runs a script against it and prints
// the trace (docs/trace-format.md).
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "platform/engine.h"
#include "platform/registry.h"

namespace kc {

struct RunnerOptions {
    std::string scene_file;
    std::string scene_text;  // used instead of the file when set (tests)
    Engine::Setup setup;
};

// Returns the exit status: 0, 1 when the scene cannot be loaded, 2 for a
// bad script line (reported on `err` as "error: LINE: message").
int run_script(std::istream& script, std::ostream& out, std::ostream& err, const ClassRegistry& classes,
               const RunnerOptions& options);

}  // namespace kc
