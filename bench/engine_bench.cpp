// The headless engine's cost: a frame on the shipped scene's menu and on a
// generated scene of many nodes and ticking controllers, the operations a
// child makes (opening a level, stepping a card), loading the shipped scene
// beside a plain JSON parse of the same file, and the heap after many
// returns to the menu (each one offers, destroys and reloads an ad).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/ads/stand_in_ad_sdk.h"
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
            s += R"({"name": "n)" + std::to_string(i) +
                 R"(", "rect": [0, 0, 10, 10], "color": "#112233", "image": null})";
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
void shipped_menu(benchmark::State& state, Backend& backend, std::ostringstream* sink, bool every_tick = false) {
    kc::MemoryPrefs prefs;
    kc::Engine engine(backend, prefs, kc::app_classes(), kc::install_app_services);
    engine.set_always_tick(every_tick);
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

// The menu's frame with every tick run, as when something has just changed
// (the engine otherwise leaves out the ticks of a frame that would only
// repeat the last one).
void BM_EngineFrame_ShippedMenuEveryTick(benchmark::State& state) {
    QuietBackend backend;
    shipped_menu(state, backend, nullptr, true);
}
BENCHMARK(BM_EngineFrame_ShippedMenuEveryTick);

void BM_EngineFrame_ShippedMenuEveryTickTraced(benchmark::State& state) {
    std::ostringstream sink;
    kc::HeadlessBackend backend(sink);
    shipped_menu(state, backend, &sink, true);
}
BENCHMARK(BM_EngineFrame_ShippedMenuEveryTickTraced);

std::string shipped_scene_text() {
    std::ifstream in(KIDCARDS_CONTENT_DIR "/scene.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The ad SDK without its load delay: a headless run waits for every load.
void quick_ads(kc::Context& ctx) {
    ctx.put_service<kc::AdSdk>(
        std::make_shared<kc::StandInAdSdk>(ctx, kc::StandInAdOptions{std::chrono::milliseconds(0)}));
}

void BM_SceneLoad_Shipped(benchmark::State& state) {
    std::string text = shipped_scene_text();
    QuietBackend backend;
    kc::MemoryPrefs prefs;
    kc::Engine engine(backend, prefs, kc::app_classes(), quick_ads);
    for (auto _ : state) engine.load_text(text, "scene.json", KIDCARDS_CONTENT_DIR);
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_SceneLoad_Shipped)->Unit(benchmark::kMillisecond);

// What loading the scene is compared with: the JSON parse alone.
void BM_JsonParse_Shipped(benchmark::State& state) {
    std::string text = shipped_scene_text();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParse_Shipped)->Unit(benchmark::kMillisecond);

// The shipped program past its splash, on a backend that does nothing.
struct ShippedApp {
    QuietBackend backend;
    kc::MemoryPrefs prefs;
    kc::Engine engine{backend, prefs, kc::app_classes(), quick_ads};
    ShippedApp() {
        engine.load_file(KIDCARDS_CONTENT_DIR "/scene.json");
        for (int i = 0; i < 120; ++i) engine.run_frame();
    }
    void click(const char* path) { engine.click(*engine.scene().find(path)); }
};

// Two operations an iteration: open level 5 from the menu, back to the menu
// (which offers an interstitial ad). Time per operation is half of it.
void BM_Op_OpenLevelAndReturn(benchmark::State& state) {
    ShippedApp app;
    for (auto _ : state) {
        app.click("menu/levels/level5");
        app.click("level5/home");
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_Op_OpenLevelAndReturn);

// Two operations an iteration: the next card and back to the one before.
void BM_Op_StepCard(benchmark::State& state) {
    ShippedApp app;
    app.click("menu/levels/level5");
    app.engine.run_frame();
    for (auto _ : state) {
        app.click("level5/b");
        app.click("level5/b1");
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_Op_StepCard);

// 100,000 cycles of opening a level and returning to the menu, a frame after
// each: the heap in use grows by `heap_growth_kb` (after 1,000 to warm up).
void BM_Heap_OpenReturnCycles(benchmark::State& state) {
    for (auto _ : state) {
        ShippedApp app;
        auto cycle = [&] {
            app.click("menu/levels/level5");
            app.engine.run_frame();
            app.click("level5/home");
            app.engine.run_frame();
        };
        for (int i = 0; i < 1000; ++i) cycle();
        auto before = mallinfo2().uordblks;
        for (long i = 0; i < state.range(0); ++i) cycle();
        state.counters["heap_growth_kb"] = (double(mallinfo2().uordblks) - double(before)) / 1024;
    }
}
BENCHMARK(BM_Heap_OpenReturnCycles)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
