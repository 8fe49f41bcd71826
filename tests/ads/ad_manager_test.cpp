/*
 * Drives the ad manager with short scripts of preferences, frames and calls, and compares the
 * traced lines with what is expected. Two things decide most outcomes: the check_ads preference,
 * which goes up by one with each offer and lets an ad show when it was even before the offer, and
 * the ticks, since a requested ad is held only once a frame has delivered it. A script therefore
 * sets its preferences first, ticks to receive the ads, and then makes its offers.
 */
#include <gtest/gtest.h>

#include "tests/ads/ads_fixture.h"

namespace kc::testkit {
namespace {

const std::string kOffer = "call admob_ads_manager.ShowInterstitial";

TEST(AdManager, StartsChildDirectedAndRequestsEveryFormatWithCallbacksOnTheMainThread) {
    // The callbacks come on frame 0 however long the worker takes.
    for (int delay_ms : {0, 30}) {
        auto r = run_ads("tick", ads_scene(), stand_in({std::chrono::milliseconds(delay_ms)}));
        ASSERT_EQ(r.status, 0) << r.errors;
        // The whole trace is compared against one list for both delays, so a callback that slipped
        // to a later frame would fail the slower run.
        EXPECT_EQ(r.lines, join(join(creation_lines(), {"frame 0"}), kStartupCallbacks)) << delay_ms;
    }
}

TEST(AdManager, TestModeUsesTheTestUnitsForEveryFormat) {
    // No tick comes before the offer, so no ad is held and none is shown. The even value still
    // asks for a load, which is why the interstitial unit appears twice.
    auto r = run_ads("pref check_ads int 2\n" + kOffer, ads_scene(true));
    EXPECT_EQ(without_frames(r.lines),
              (Lines{"ad settings child-directed G", "ad ios-pause on", "ad init",
                     "ad interstitial load ca-app-pub-3940256099942544/1033173712",
                     "ad rewarded load ca-app-pub-3940256099942544/5224354917",
                     "ad interstitial load ca-app-pub-3940256099942544/1033173712", "pref check_ads 3"}));
    // A run that starts at an even value creates no banner, so the banner's unit needs a run of
    // its own with the counter left alone.
    auto banner = run_ads("tick", ads_scene(true));
    EXPECT_TRUE(contains(banner.lines, "ad banner create ca-app-pub-3940256099942544/6300978111 top 320x50"));
}

TEST(AdManager, EverySecondOfferShowsTheHeldAdAndReloads) {
    // The four offers leave 2, 3, 4 and 5, and the second and fourth find an even value. The tick
    // before the fourth delivers the ad that the second one asked for; without it there would be
    // nothing to show.
    auto r = run_ads("tick\n" + kOffer + "\n" + kOffer + "\n" + kOffer + "\ntick\n" + kOffer);
    EXPECT_EQ(
        after_startup(r.lines),
        (Lines{"pref check_ads 2",
               // 2nd: shown, released, and the next one asked for
               "ad interstitial show", "ad interstitial destroy", "ad interstitial load unit-inter", "pref check_ads 3",
               "pref check_ads 4", "frame 1", "ad interstitial loaded", "ad interstitial response-info",
               "log info Interstitial ad loaded with response : ", "ad interstitial show", "ad interstitial destroy",
               "ad interstitial load unit-inter", "pref check_ads 5"}));
}

TEST(AdManager, ARunStartingAtAnEvenValueShowsOnItsFirstOfferAndHasNoBanner) {
    auto r = run_ads("pref check_ads int 4\ntick\n" + kOffer +
                     "\ncall admob_ads_manager.ShowBanner\ncall admob_ads_manager.hide_banner"
                     "\ncall admob_ads_manager.destroy_banner");
    // Searched for in the whole trace, because after_startup leaves out the startup lines, where a
    // banner would be created.
    EXPECT_FALSE(contains(r.lines, "ad banner create unit-banner top 320x50"));
    // ShowBanner adds no line here, while hiding and destroying stop because there is no view to
    // work on.
    EXPECT_EQ(after_startup(r.lines),
              (Lines{"ad interstitial show", "ad interstitial destroy", "ad interstitial load unit-inter",
                     "pref check_ads 5", "stopped admob_ads_manager.hide_banner: bannerView is missing",
                     "stopped admob_ads_manager.destroy_banner: bannerView is missing"}));
}

TEST(AdManager, KioskModeShowsNoInterstitialUnlessAGrownUpAllowedIt) {
    struct Case {
        const char* prefs;
        bool shown;
    };
    // The last case sets the kiosk preference to 0, so it is the value that holds ads back and not
    // the presence of the key.
    const Case cases[] = {{"pref kiosk int 1\n", false},
                          {"pref kiosk int 1\npref kiosk_ads int 1\n", true},
                          {"pref kiosk int 0\n", true}};
    for (const Case& c : cases) {
        // The even value and the tick make sure that an ad is due and held, which leaves the kiosk
        // preferences alone to decide.
        auto r = run_ads(std::string(c.prefs) + "pref check_ads int 2\ntick\n" + kOffer);
        EXPECT_EQ(contains(r.lines, "ad interstitial show"), c.shown) << c.prefs;
        // The offer is counted and the next ad asked for all the same.
        EXPECT_TRUE(contains_run(r.lines, {"ad interstitial load unit-inter", "pref check_ads 3"})) << c.prefs;
    }
}

TEST(AdManager, AnEvenOfferWithNoAdHeldStillLoadsAndCountsAndAnOddOneLoadsNothing) {
    struct Case {
        const char* name;
        std::string script;
    };
    // Two ways to hold no ad: without a tick the first load has not arrived, and with a failure
    // set before the tick it arrives empty.
    for (const auto& c :
         {Case{"still loading", "pref check_ads int 2\n" + kOffer + "\n" + kOffer},
          Case{"load failed", "ad interstitial fail no fill\npref check_ads int 2\ntick\n" + kOffer + "\n" + kOffer}}) {
        auto r = run_ads(c.script);
        EXPECT_FALSE(contains(r.lines, "ad interstitial show")) << c.name;
        // The offer at 2 loads and writes 3; the one at 3 writes 4 with no load line in between.
        EXPECT_TRUE(contains_run(r.lines, {"ad interstitial load unit-inter", "pref check_ads 3", "pref check_ads 4"}))
            << c.name;
    }
}

TEST(AdManager, LoadResultsAreLoggedWithTheirExactLines) {
    struct Case {
        const char* script;
        Lines lines;
    };
    // The words after fail or succeed must come back at the end of the log line. A bare fail
    // brings no error object, so no error-text line is expected for it.
    const Case cases[] = {
        {"ad interstitial fail no fill",
         {"ad interstitial failed no fill", "ad error-text",
          "log error interstitial ad failed to load an ad with error : no fill"}},
        // Neither an ad nor an error: the line still ends in the colon and blank.
        {"ad interstitial fail",
         {"ad interstitial failed", "log error interstitial ad failed to load an ad with error : "}},
        {"ad rewarded fail timed out",
         {"ad rewarded failed timed out", "ad error-text",
          "log error Rewarded ad failed to load an ad with error : timed out"}},
        {"ad rewarded fail", {"ad rewarded failed", "log error Rewarded ad failed to load an ad with error : "}},
        {"ad interstitial succeed served by stand-in",
         {"ad interstitial loaded", "ad interstitial response-info",
          "log info Interstitial ad loaded with response : served by stand-in"}},
        {"ad rewarded succeed served",
         {"ad rewarded loaded", "ad rewarded response-info", "log info Rewarded ad loaded with response : served"}},
    };
    for (const auto& c : cases) {
        // The outcome is set before the tick because the load it applies to is already under way
        // from startup and is delivered on that frame.
        auto r = run_ads(std::string(c.script) + "\ntick");
        EXPECT_TRUE(contains_run(r.lines, c.lines)) << c.script;
    }
}

TEST(AdManager, TheCounterWrapsAtTheTopOfItsRange) {
    // 2147483647 is odd, so the first offer shows nothing and wraps to -2147483648. That is even,
    // so the second offer shows the held ad and leaves -2147483647.
    auto r = run_ads("pref check_ads int 2147483647\ntick\n" + kOffer + "\n" + kOffer);
    EXPECT_EQ(after_startup(r.lines),
              (Lines{"pref check_ads -2147483648", "ad interstitial show", "ad interstitial destroy",
                     "ad interstitial load unit-inter", "pref check_ads -2147483647"}));
}

TEST(AdManager, TheBannerLoadsUntilTheFirstOfferAndADestroyedViewIsRefusedByTheSdk) {
    // The order matters: the banner is loaded and received first, then hidden, then used again,
    // and the offer comes late because it ends banner loading for the rest of the run.
    auto r = run_ads(
        "tick\ncall admob_ads_manager.ShowBanner\ntick\n"
        "call admob_ads_manager.hide_banner\ncall admob_ads_manager.ShowBanner\n"
        "call admob_ads_manager.destroy_banner\n" +
        kOffer + "\ncall admob_ads_manager.ShowBanner");
    // hide_banner destroys the view as well as hiding it, so the two calls after it are both
    // refused. The last ShowBanner leaves no line after the counter's.
    EXPECT_EQ(after_startup(r.lines),
              (Lines{"ad banner load", "frame 1", "ad banner loaded", "ad banner hide", "ad banner destroy",
                     // still referenced, but the SDK refuses it
                     "ad banner load", "log error ad banner load refused: it was destroyed", "ad banner destroy",
                     "log error ad banner destroy refused: it was destroyed",
                     // from the first offer on, the switch is off
                     "pref check_ads 2"}));
    // The banner is not requested until ShowBanner, after the first tick, so its failure arrives
    // on frame 1.
    auto failed = run_ads("ad banner fail no fill\ntick\ncall admob_ads_manager.ShowBanner\ntick");
    EXPECT_TRUE(contains_run(failed.lines, {"frame 1", "ad banner failed no fill"}));
}

TEST(AdManager, TheRewardedAdShowsOnlyWhenTheSdkSaysItCanAndThenReloads) {
    const std::string show = "call admob_ads_manager.ShowRewardBasedVideo";
    auto shown = run_ads("tick\n" + show + "\ntick");
    // The reward arrives on frame 1, when the shown ad has already been destroyed and the next one
    // requested, so it must not depend on the manager still holding that ad.
    EXPECT_EQ(after_startup(shown.lines),
              (Lines{"ad rewarded can-show", "ad rewarded show", "ad rewarded destroy", "ad rewarded load unit-reward",
                     "frame 1", "ad rewarded reward", "ad rewarded loaded", "ad rewarded response-info",
                     "log info Rewarded ad loaded with response : "}));

    // The ad lasts half a second and the script waits for one, so the SDK answers that it can't be
    // shown. Nothing is then shown, destroyed or reloaded.
    StandInAdOptions short_lived{std::chrono::milliseconds(0), 0.5f};
    auto expired = run_ads("tick\nwait 1\n" + show, ads_scene(), stand_in(short_lived));
    EXPECT_EQ(without_frames(after_startup(expired.lines)), (Lines{"ad rewarded can-show"}));

    // One script has the load fail, the other calls before any tick has delivered it. In both the
    // manager stops before it asks the SDK.
    for (const std::string& script : {"ad rewarded fail gone\ntick\n" + show, show}) {
        auto none = run_ads(script);
        EXPECT_TRUE(contains(none.lines, "stopped admob_ads_manager.ShowRewardBasedVideo: rewardBasedVideo is missing"))
            << script;
        EXPECT_FALSE(contains(none.lines, "ad rewarded can-show")) << script;
    }
}

TEST(AdManager, ASecondManagerSetsUpTheSdkButIsDestroyedAndItsCallbacksDropped) {
    // The suffix gives the second manager its own unit names, so the trace tells whose request is
    // whose.
    std::string scene = R"({"nodes": [)" + manager_node("ads", "") + ", " + manager_node("ads2", "-2") +
                        R"(, {"name": "caller", "controllers": [{"class": "Caller"}]}]})";
    // The offers come from Caller, which names no manager. The reload of the unit without a suffix
    // shows which one answered.
    auto r = run_ads("tick\ncall Caller.offer\ncall Caller.offer", scene);
    // Both sets of creation lines are expected, since the second manager gets through its SDK
    // setup before it is destroyed.
    Lines expected = join(creation_lines(), creation_lines("-2"));
    expected = join(join(expected, {"frame 0"}), kStartupCallbacks);
    // The second manager's loads arrive, but nothing runs on its destroyed object.
    expected = join(expected, {"ad init-done 3", "log error 3", "ad interstitial loaded", "ad rewarded loaded"});
    // Instance is still the first manager.
    expected = join(expected, {"pref check_ads 2", "ad interstitial show", "ad interstitial destroy",
                               "ad interstitial load unit-inter", "pref check_ads 3"});
    EXPECT_EQ(r.lines, expected);
}

TEST(AdManager, WithoutAnSdkItsOperationsStop) {
    auto r = run_ads(kOffer, ads_scene(), {});
    // Creation stops at the missing SDK, yet the offer is still counted: the first one finds an
    // odd value and so needs no ad.
    EXPECT_EQ(r.lines, (Lines{"stopped admob_ads_manager.create: the ad SDK is missing", "pref check_ads 2"}));
}

}  // namespace
}  // namespace kc::testkit
