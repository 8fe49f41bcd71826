// The ad manager's test scenes and the lines every start-up traces.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/ads/admob_ads_manager.h"
#include "app/ads/ads.h"
#include "app/ads/stand_in_ad_sdk.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {

using Lines = std::vector<std::string>;

// Stands in for the menu: reaches the manager only through Instance.
class Caller : public Controller {
public:
    void offer() { admob_ads_manager::Instance->ShowInterstitial(); }
};

inline ClassRegistry ads_classes() {
    ClassRegistry r;
    register_ads(r);
    r.add(ClassBuilder<Caller>("Caller").op("offer", &Caller::offer).build());
    return r;
}

inline std::string manager_node(const std::string& name, const std::string& suffix, bool is_test = false) {
    return R"({"name": ")" + name + R"(", "controllers": [{"class": "admob_ads_manager", "fields": {
        "ad_id": "app)" +
           suffix + R"(", "banner_id": "unit-banner)" + suffix + R"(",
        "inter_id": "unit-inter)" +
           suffix + R"(", "reward_id": "unit-reward)" + suffix + R"(",
        "is_test": )" +
           (is_test ? "true" : "false") + "}}]}";
}

inline std::string ads_scene(bool is_test = false) {
    return R"({"nodes": [)" + manager_node("ads", "", is_test) +
           R"(, {"name": "caller", "controllers": [{"class": "Caller"}]}]})";
}

inline Engine::Setup stand_in(StandInAdOptions options) {
    return [options](Context& ctx) { ctx.put_service<AdSdk>(std::make_shared<StandInAdSdk>(ctx, options)); };
}

inline TraceResult run_ads(const std::string& script, const std::string& scene = ads_scene(),
                           Engine::Setup setup = install_ads) {
    return run_trace(ads_classes(), scene, script, std::move(setup));
}

// What one manager asks of the SDK when it is created on a fresh store.
inline Lines creation_lines(const std::string& suffix = "") {
    return {"ad settings child-directed G",
            "ad ios-pause on",
            "ad init",
            "ad banner create unit-banner" + suffix + " top 320x50",
            "ad interstitial load unit-inter" + suffix,
            "ad rewarded load unit-reward" + suffix};
}

// The callbacks of a start-up where every load succeeds.
inline const Lines kStartupCallbacks = {
    "ad init-done 3",
    "log error 3",
    "ad interstitial loaded",
    "ad interstitial response-info",
    "log info Interstitial ad loaded with response : ",
    "ad rewarded loaded",
    "ad rewarded response-info",
    "log info Rewarded ad loaded with response : ",
};

inline Lines join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The trace after the first rewarded load's result, the last of a start-up.
inline Lines after_startup(const Lines& lines) {
    auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("log info Rewarded ad loaded", 0) == 0 || l.rfind("log error Rewarded ad failed", 0) == 0;
    });
    return first == lines.end() ? Lines{} : Lines(first + 1, lines.end());
}

// Whether `run` appears in `lines` as consecutive lines.
inline bool contains_run(const Lines& lines, const Lines& run) {
    return std::search(lines.begin(), lines.end(), run.begin(), run.end()) != lines.end();
}

}  // namespace kc::testkit
