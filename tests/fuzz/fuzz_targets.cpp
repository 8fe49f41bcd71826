/*
 * Feeds arbitrary text to the preference reader, the scene loader and the script runner, on the
 * headless backend or runner where a scene is involved. Input that a target may refuse ends the
 * call early and is no failure. The preference target checks its own result by a round trip and
 * aborts through broken(); the other two check nothing and only have to get through, their trace
 * going to a stream that drops it.
 */
#include "tests/fuzz/fuzz_targets.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/runner.h"
#include "platform/prefs.h"

namespace kc::fuzz {

namespace {

[[noreturn]] void broken(const char* promise) {
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// The index goes first because std::get throws on the wrong alternative. Floats are compared as
// bits: with == a NaN would differ from itself, and 0.0 would pass for -0.0.
bool same_bits(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (std::holds_alternative<std::int32_t>(a)) return std::get<std::int32_t>(a) == std::get<std::int32_t>(b);
    if (std::holds_alternative<std::string>(a)) return std::get<std::string>(a) == std::get<std::string>(b);
    return std::bit_cast<std::uint32_t>(std::get<float>(a)) == std::bit_cast<std::uint32_t>(std::get<float>(b));
}

// Where nothing is read: the trace of a generated input is of no interest.
std::ostream& nowhere() {
    static std::ostream stream(nullptr);
    return stream;
}

// Roughly the frames a script runs; the fuzzer leaves out scripts that run
// for long (long runs are the monkey's business).
double frames_asked(std::string_view text) {
    // "tick" counts 1, "tick 3" counts 3 and "wait 1.5" counts 1.5 * 60 + 1 = 91.
    std::istringstream in{std::string(text)};
    double frames = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string verb, count;
        words >> verb >> count;
        if (verb == "tick") frames += count.empty() ? 1 : std::strtod(count.c_str(), nullptr);
        else if (verb == "wait") frames += std::strtod(count.c_str(), nullptr) * 60 + 1;
        else if (verb == "restart") frames += 10;
    }
    return frames;
}

}  // namespace

void prefs(std::string_view text) {
    std::map<std::string, PrefValue> values;
    int bad = 0;
    std::string problem = read_prefs_text(std::string(text), values, [&](const std::string& key) {
        if (values.count(key)) broken("a bad entry is not kept");
        ++bad;
    });
    if (!problem.empty() && !values.empty() && bad == 0) broken("an unreadable file gives no values");
    if (!problem.empty()) return;
    std::map<std::string, PrefValue> again;
    // This text was written by the program itself, so even one entry reported bad breaks the
    // promise.
    if (!read_prefs_text(prefs_text(values), again, [](const std::string&) {
             broken("a written entry is bad");
         }).empty())
        broken("a written file reads back");
    if (again.size() != values.size()) broken("every value reads back");
    for (auto& [key, value] : values)
        if (!again.count(key) || !same_bits(again.at(key), value)) broken("every value reads back with its bits");
}

void scene(std::string_view text) {
    HeadlessBackend backend(nowhere());
    MemoryPrefs store;
    Engine engine(backend, store, app_classes(), install_app_services);
    try {
        engine.load_text(std::string(text), "fuzz.json");
    } catch (const LoadError&) {
        // A LoadError is a proper refusal; any other exception leaves the target and ends the
        // fuzzer.
        return;
    }
    for (int i = 0; i < 3; ++i) engine.run_frame();
}

void script(std::string_view text) {
    static const std::string small_scene = [] {
        std::ifstream in(KIDCARDS_FUZZ_SCENE, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    double frames = frames_asked(text);
    // Written as a negation so that a NaN, which strtod reads from the word "nan", is turned away
    // too.
    if (!(frames <= 2000)) return;
    RunnerOptions options;
    options.scene_file = "animals_short.json";
    options.scene_text = small_scene;
    options.setup = install_app_services;
    std::istringstream in{std::string(text)};
    run_script(in, nowhere(), nowhere(), app_classes(), options);
}

}  // namespace kc::fuzz
