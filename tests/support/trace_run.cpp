/*
 * Feeds a script to the headless runner through string streams and turns what it writes into lines
 * that tests can compare. Both run_trace variants only fill in the options, one with scene text
 * and one with a file name, and share run for the rest. The filters then cut the trace at its
 * "frame " lines.
 */
#include "tests/support/trace_run.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/headless/runner.h"

namespace kc::testkit {

namespace {
// A final newline adds no empty entry, but blank lines inside the text are kept: "a\n\nb\n" gives
// three entries.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TraceResult run(const ClassRegistry& classes, RunnerOptions options, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    TraceResult r;
    r.status = run_script(in, out, err, classes, options);
    r.lines = split_lines(out.str());
    r.errors = err.str();
    return r;
}
}  // namespace

TraceResult run_trace(const ClassRegistry& classes, const std::string& scene, const std::string& script,
                      Engine::Setup setup) {
    RunnerOptions options;
    options.scene_file = "test-scene.json";
    options.scene_text = scene;
    options.setup = std::move(setup);
    return run(classes, options, script);
}

TraceResult run_trace_file(const ClassRegistry& classes, const std::string& scene_file, const std::string& script,
                           Engine::Setup setup) {
    RunnerOptions options;
    options.scene_file = scene_file;
    options.setup = std::move(setup);
    return run(classes, options, script);
}

std::vector<std::string> without_frames(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    // Searching backwards from position 0 can only match at the start, so a line with "frame "
    // further in is kept.
    for (auto& l : lines)
        if (l.rfind("frame ", 0) != 0) out.push_back(l);
    return out;
}

std::vector<std::string> after(const std::vector<std::string>& lines, const std::string& from) {
    auto it = std::find(lines.begin(), lines.end(), from);
    std::vector<std::string> out;
    if (it == lines.end()) return out;
    // Steps past the marker first, since it is often a "frame " line itself and would end the loop
    // at once.
    for (++it; it != lines.end() && it->rfind("frame ", 0) != 0; ++it) out.push_back(*it);
    return out;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A file that can't be opened gives an empty string, not an error.
std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void call_menu(Engine& engine, const std::string& op) {
    Controller* menu = engine.find_one("MainMenuManager");
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_NE(menu, nullptr);
    engine.call(*menu, menu->def().op_index(op), {});
}

}  // namespace kc::testkit
