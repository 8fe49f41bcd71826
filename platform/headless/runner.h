// The headless runner: loads a scene, runs a script against it and prints
// the trace (docs/trace-format.md).
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "platform/engine.h"
#include "platform/options.h"
#include "platform/registry.h"

namespace kc {

struct RunnerOptions {
    std::string scene_file;
    std::string scene_text;  // used instead of the file when set (tests)
    std::string prefs_dir;   // where prefs.json is kept; empty: a store in memory
    Engine::Setup setup;
    // Where the recordings live; empty: a fresh folder, removed at the end.
    std::string recordings_dir;
    // Runs every frame in full, letting none go that would only repeat the
    // last (tests compare the two).
    bool always_tick = false;
    // Called after every frame a script runs (tests look at the scene).
    std::function<void(Engine&)> after_frame;
    std::string language;  // --language: written to the store before the program starts
};

// Returns the exit status: 0, 1 when the scene cannot be loaded, 2 for a
// bad script line (reported on `err` as "error: LINE: message").
// The script commands, one a line with its arguments (for --help).
void print_script_usage(std::ostream& out);

int run_script(std::istream& script, std::ostream& out, std::ostream& err, const ClassRegistry& classes,
               const RunnerOptions& options);

// The --headless program: the script from its file or standard input, the
// scene from --scene or the content folder (--content, or found relative
// to the program in argv0's folder). Returns run_script's status, or 1 when
// no content is found, 2 when the script cannot be opened.
int run_headless(const ProgramOptions& options, const char* argv0, const ClassRegistry& classes,
                 const Engine::Setup& setup);

}  // namespace kc
