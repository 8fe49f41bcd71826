// The headless engine's cost per frame: the shipped scene on its menu, and a
// generated scene of many nodes and ticking controllers.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "app/app.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "tests/platform/probe.h"

namespace {

// `groups` screens of 50 nodes each, every screen with a ticking controller.
std::string big_scene(int groups) {
    std::string s = R"({"design": {"width": 1280, "height": 720}, "nodes": [)";
    for (int g = 0; g < groups; ++g) {
        if (g) s += ',';
        s += R"({"name": "screen)" + std::to_string(g) +
             R"(", "controllers": [{"class": "Probe", "fields": {"label": "s"}}], "children": [)";
        for (int i = 0; i < 50; ++i) {
            if (i) s += ',';
            s += R"({"name": "n)" + std::to_string(i) + R"(", "rect": [0, 0, 10, 10], "color": "#112233", "image": null})";
        }
        s += "]}";
    }
    return s + "]}";
}

void BM_EngineFrame_BigScene(benchmark::State& state) {
    std::ostringstream sink;
    kc::HeadlessBackend backend(sink);
    kc::MemoryPrefs prefs;
    auto classes = kc::testkit::probe_classes();
    kc::Engine engine(backend, prefs, classes);
    engine.load_text(big_scene(int(state.range(0))), "big.json");
    for (auto _ : state) {
        engine.run_frame();
        sink.str("");
    }
    state.counters["nodes"] = double(engine.scene().nodes().size());
}
BENCHMARK(BM_EngineFrame_BigScene)->Arg(20)->Arg(200);

// A backend that takes every call and does nothing: the engine and the app's
// own cost, without the trace's formatting (which the window does not do).
class QuietBackend : public kc::Backend {
public:
    kc::ScreenSize screen() const override { return {1280, 720}; }
    bool deterministic() const override { return true; }
};

template <class Backend>
void shipped_menu(benchmark::State& state, Backend& backend, std::ostringstream* sink) {
    kc::MemoryPrefs prefs;
    kc::Engine engine(backend, prefs, kc::app_classes(), kc::install_app_services);
    engine.load_file(KIDCARDS_CONTENT_DIR "/scene.json");
    for (int i = 0; i < 120; ++i) engine.run_frame();  // past the splash
    for (auto _ : state) {
        engine.run_frame();
        if (sink) sink->str("");
    }
    state.counters["nodes"] = double(engine.scene().nodes().size());
}

void BM_EngineFrame_ShippedMenu(benchmark::State& state) {
    QuietBackend backend;
    shipped_menu(state, backend, nullptr);
}
BENCHMARK(BM_EngineFrame_ShippedMenu);

void BM_EngineFrame_ShippedMenuTraced(benchmark::State& state) {
    std::ostringstream sink;
    kc::HeadlessBackend backend(sink);
    shipped_menu(state, backend, &sink);
}
BENCHMARK(BM_EngineFrame_ShippedMenuTraced);

}  // namespace

BENCHMARK_MAIN();
