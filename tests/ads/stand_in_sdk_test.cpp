#include <gtest/gtest.h>

#include <sstream>

#include "app/ads/stand_in_ad_sdk.h"
#include "platform/ad_display.h"
#include "platform/headless/headless_backend.h"
#include "tests/ads/ads_fixture.h"

namespace kc::testkit {
namespace {

class RecordingDisplay : public AdDisplay {
public:
    Lines calls;
    // Empty until a rewarded ad is shown. It stays here after an engine restart, which is what
    // lets the test fire it late.
    std::function<void()> reward;

    void show_banner(int, int width, int height, bool top) override {
        calls.push_back("banner " + std::to_string(width) + "x" + std::to_string(height) + (top ? " top" : " bottom"));
    }
    void hide_banner(int) override { calls.push_back("banner hidden"); }
    void show_fullscreen(FullscreenAd kind, std::function<void()> on_reward, std::function<void()>) override {
        calls.push_back(kind == FullscreenAd::interstitial ? "interstitial" : "rewarded");
        // An interstitial leaves the kept callback alone, so the one called at the end of the test
        // is still the rewarded ad's.
        if (kind == FullscreenAd::rewarded) reward = std::move(on_reward);
    }
};

class DisplayBackend : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    RecordingDisplay display;
    AdDisplay* ad_display() override { return &display; }
};

TEST(StandInAdSdk, DrawsOnTheDisplayAndPaysTheRewardWhenTheDisplaySaysSo) {
    std::ostringstream trace;
    DisplayBackend backend(trace);
    MemoryPrefs prefs;
    ClassRegistry classes = ads_classes();
    Engine engine(backend, prefs, classes, install_ads);
    engine.load_text(ads_scene(), "ads.json");
    engine.run_frame();
    auto* manager = engine.find<admob_ads_manager>();
    ASSERT_NE(manager, nullptr);

    manager->ShowBanner();
    engine.run_frame();
    manager->ShowRewardBasedVideo();
    EXPECT_EQ(backend.display.calls, (Lines{"banner 320x50 top", "rewarded"}));
    EXPECT_EQ(trace.str().find("ad rewarded reward"), std::string::npos);
    // Calling an empty std::function throws, so the test stops here if the display was given no
    // callback.
    ASSERT_TRUE(backend.display.reward);
    backend.display.reward();
    EXPECT_NE(trace.str().find("ad rewarded reward"), std::string::npos);

    manager->hide_banner();
    prefs.set("check_ads", 2);
    manager->ShowInterstitial();
    EXPECT_EQ(backend.display.calls, (Lines{"banner 320x50 top", "rewarded", "banner hidden", "interstitial"}));

    // After the program ends, a late reward from the display reaches nothing.
    engine.restart();
    // No expectation follows: the test passes if this call into the ended program returns
    // normally.
    backend.display.reward();
}

TEST(StandInAdSdk, EndingTheProgramWithLoadsUnderWayDropsThem) {
    // The loads would take ten seconds; ending and restarting must not wait.
    auto r = run_ads("call admob_ads_manager.ShowBanner\nrestart", ads_scene(),
                     stand_in({std::chrono::milliseconds(10000)}));
    ASSERT_EQ(r.status, 0) << r.errors;
    // The whole trace is compared, so a single callback from a dropped load would fail it: six
    // creation lines, the banner load, then the same six from the restarted program.
    EXPECT_EQ(r.lines, join(join(creation_lines(), {"ad banner load"}), creation_lines()));
}

TEST(StandInAdSdk, ADestroyedAdIsForgottenYetStillRefusedAsDestroyed) {
    std::ostringstream trace;
    HeadlessBackend backend(trace);
    MemoryPrefs prefs;
    ClassRegistry classes = ads_classes();
    Engine engine(backend, prefs, classes);
    engine.load_text(ads_scene(), "ads.json");
    StandInAdSdk sdk(engine.ctx(), {std::chrono::milliseconds(0)});
    std::optional<InterstitialAd> ad;
    sdk.load_interstitial("unit", {}, [&](std::optional<InterstitialAd> a, std::optional<AdLoadError>) { ad = a; });
    // The load reports through its callback, so a frame has to run before `ad` is looked at, even
    // with a delay of zero.
    engine.run_frame();
    ASSERT_TRUE(ad);
    BannerView banner = sdk.create_banner("unit", {}, AdPosition::top);
    sdk.destroy_interstitial(*ad);
    sdk.destroy_banner(banner);
    // Drops the lines of the load, the creation and the two destroys, leaving just the refused
    // calls to compare.
    trace.str("");
    sdk.show_interstitial(*ad);
    // A banner's id passed off as an interstitial's. The banner was destroyed too, yet the answer
    // is "no such ad": destroyed ids are remembered for their own kind of ad.
    sdk.show_interstitial(InterstitialAd{banner.id});
    sdk.hide_banner(banner);
    sdk.destroy_interstitial(InterstitialAd{9999});
    EXPECT_EQ(trace.str(),
              "ad interstitial show\nlog error ad interstitial show refused: it was destroyed\n"
              "ad interstitial show\nlog error ad interstitial show refused: no such ad\n"
              "ad banner hide\nlog error ad banner hide refused: it was destroyed\n"
              "ad interstitial destroy\nlog error ad interstitial destroy refused: no such ad\n");
}

}  // namespace
}  // namespace kc::testkit
