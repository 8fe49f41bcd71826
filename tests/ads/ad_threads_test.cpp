// The stand-in SDK's worker thread against the main thread, with frames that
// do not wait for the worker: loads that overlap, a manager destroyed while
// its loads are under way, the program restarted and ended with loads under
// way. CI runs these under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "platform/headless/headless_backend.h"
#include "tests/ads/ads_fixture.h"

namespace kc::testkit {
namespace {

// Callbacks run on whichever frame finds them posted, as in the window.
class FreeRunningBackend : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    bool deterministic() const override { return false; }
};

class Destroyer : public Controller {
public:
    Ref<Node> target;
    void destroy() { ctx().destroy_later(*target); }
};

ClassRegistry thread_classes() {
    ClassRegistry r = ads_classes();
    r.add(ClassBuilder<Destroyer>("Destroyer")
              .field("target", &Destroyer::target)
              .op("destroy", &Destroyer::destroy)
              .build());
    return r;
}

std::string two_manager_scene() {
    return R"({"nodes": [)" + manager_node("ads", "") + ", " + manager_node("ads2", "-2") +
           R"(, {"name": "caller", "controllers": [{"class": "Caller"}]},
               {"name": "destroyer", "controllers": [{"class": "Destroyer", "fields": {"target": "ads"}}]}]})";
}

int count_lines(const std::string& trace, const std::string& line) {
    std::istringstream in(trace);
    int n = 0;
    for (std::string l; std::getline(in, l);) n += l == line;
    return n;
}

// Offers, banner loads and rewarded shows on every frame, each a load that
// overlaps those of the frames before it.
void offer_every_frame(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) {
        engine.run_frame();
        if (auto* m = engine.find<admob_ads_manager>()) {
            for (auto op : {&admob_ads_manager::ShowInterstitial, &admob_ads_manager::ShowBanner,
                            &admob_ads_manager::ShowRewardBasedVideo}) {
                try {
                    (m->*op)();
                } catch (const Stop&) {
                    // no ad held yet: the manager stops, as in the app
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

TEST(AdThreads, OverlappingLoadsADestroyedManagerAndRestartsMidLoad) {
    std::ostringstream trace;
    FreeRunningBackend backend(trace);
    MemoryPrefs prefs;
    ClassRegistry classes = thread_classes();
    {
        Engine engine(backend, prefs, classes, stand_in({std::chrono::milliseconds(1)}));
        engine.load_text(two_manager_scene(), "ads.json");  // the second manager goes with its loads under way
        offer_every_frame(engine, 150);
        engine.restart();
        offer_every_frame(engine, 150);
        auto* destroyer = engine.find<Destroyer>();
        ASSERT_NE(destroyer, nullptr);
        destroyer->destroy();  // the first manager, with loads under way
        offer_every_frame(engine, 20);
        engine.restart();
        offer_every_frame(engine, 5);
    }  // ends with loads under way
    const std::string text = trace.str();
    EXPECT_GT(count_lines(text, "ad interstitial loaded"), 20);
    EXPECT_GT(count_lines(text, "ad rewarded loaded"), 20);
    EXPECT_EQ(text.find("stopped engine.callback"), std::string::npos);
}

}  // namespace
}  // namespace kc::testkit
