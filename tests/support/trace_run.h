// Runs a headless script against a scene and hands back the trace, for
// tests that read like the behaviour: script lines in, trace lines out.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/registry.h"

namespace kc::testkit {

struct TraceResult {
    int status = 0;
    std::vector<std::string> lines;  // the trace, one entry per line
    std::string errors;              // what went to standard error
};

// The classes that the given registration functions add, built once.
template <auto... Register>
const ClassRegistry& classes_of() {
    static const ClassRegistry classes = [] {
        ClassRegistry r;
        (Register(r), ...);
        return r;
    }();
    return classes;
}

// `scene` is a scene file's text, `script` the script's lines joined by '\n'.
TraceResult run_trace(const ClassRegistry& classes, const std::string& scene, const std::string& script,
                      Engine::Setup setup = {});
TraceResult run_trace_file(const ClassRegistry& classes, const std::string& scene_file, const std::string& script,
                           Engine::Setup setup = {});

// The trace lines after the last "frame" line before `marker`, and so on:
// small helpers to compare the part of a trace that a test is about.
std::vector<std::string> without_frames(const std::vector<std::string>& lines);
// The lines strictly between the first line equal to `from` and the next
// "frame" line (or the end).
std::vector<std::string> after(const std::vector<std::string>& lines, const std::string& from);
bool contains(const std::vector<std::string>& lines, const std::string& line);
std::string read_text_file(const std::string& path);

// Calls an operation of the main menu's controller, as its buttons (or the
// grown-ups' gate, once answered) do: "LevelSelection22" opens the parents' corner.
void call_menu(Engine& engine, const std::string& op);

}  // namespace kc::testkit
