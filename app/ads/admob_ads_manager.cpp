/*
 * Keeps one slot each for a banner view, an interstitial and a rewarded ad. create() sets up the
 * SDK and requests all three; each request first destroys the handle held before, and a
 * full-screen slot then stays empty until the SDK's load callback fills it. The Show methods work
 * on whatever the slots hold at that moment. Load callbacks arrive later, so they check the
 * manager's lifetime before touching it.
 */
#include "app/ads/admob_ads_manager.h"

#include "platform/settings.h"

namespace kc {

namespace {

// A banner view or ad the manager must hold; none stops the operation.
template <class Handle>
Handle held(const std::optional<Handle>& value, const char* field) {
    if (!value) throw Stop(std::string(field) + " is missing");
    return *value;
}

// A child in kiosk mode sees no interstitial unless a grown-up allowed them there.
bool interstitials_allowed(const Context& ctx) { return !settings::kiosk.on(ctx) || settings::kiosk_ads.on(ctx); }

// Adds in unsigned arithmetic so that the step past the top wraps instead of being undefined
// signed overflow: 2147483647 becomes -2147483648. An odd value is still followed by an even one,
// so ShowInterstitial keeps alternating.
std::int32_t plus_one_wrapping(std::int32_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + 1u); }

}  // namespace

AdSdk& admob_ads_manager::sdk() const {
    AdSdk* sdk = ctx().service<AdSdk>();
    if (!sdk) throw Stop("the ad SDK is missing");
    return *sdk;
}

void admob_ads_manager::create() {
    // An expired instance_life_ means the manager that Instance names is gone, so the new one
    // takes its place even though Instance is still set.
    if (!Instance.is_set() || instance_life_.expired()) {
        // The app has one scene, so outliving scene changes needs nothing more.
        Instance.bind(this, "admob_ads_manager.Instance");
        instance_life_ = lifetime();
    } else {
        ctx().destroy_later(node());
    }
    sdk().set_request_configuration(RequestConfiguration{true, "G"});
    sdk().set_ios_app_pause_on_background(true);
    // The completion callback captures the context rather than this, so it does not depend on the
    // manager still being there.
    Context* context = &ctx();
    sdk().initialize(
        [context](const AdInitStatus& status) { context->log_error(std::to_string(status.adapters.size())); });
    InitializeRequests();
}

void admob_ads_manager::InitializeRequests() {
    RequestBanner();
    RequestInterstitial();
    RequestRewardBasedVideo();
}

// Only creates the view; ShowBanner loads an ad into it. The old view goes even when check_ads is
// not 1, which leaves bannerView empty.
void admob_ads_manager::RequestBanner() {
    const std::string unit = is_test ? test_banner_unit : banner_id;
    if (bannerView) {
        sdk().destroy_banner(*bannerView);
        bannerView.reset();
    }
    if (settings::check_ads.read(ctx()) == 1) bannerView = sdk().create_banner(unit, AdSize{320, 50}, AdPosition::top);
}

void admob_ads_manager::RequestInterstitial() {
    const std::string unit = is_test ? test_interstitial_unit : inter_id;
    // The slot is emptied before the load, so a failed load leaves it empty instead of holding a
    // destroyed handle.
    if (interstitial) {
        sdk().destroy_interstitial(*interstitial);
        interstitial.reset();
    }
    // The callback's this does not keep the manager alive; life tells it whether the manager is
    // still there when the ad arrives.
    std::weak_ptr<void> life = lifetime();
    sdk().load_interstitial(unit, CreateAdRequest(),
                            [this, life](std::optional<InterstitialAd> ad, std::optional<AdLoadError> error) {
                                if (!life.expired()) on_interstitial_loaded(ad, std::move(error));
                            });
}

void admob_ads_manager::RequestRewardBasedVideo() {
    const std::string unit = is_test ? test_rewarded_unit : reward_id;
    if (rewardBasedVideo) {
        sdk().destroy_rewarded(*rewardBasedVideo);
        rewardBasedVideo.reset();
    }
    std::weak_ptr<void> life = lifetime();
    sdk().load_rewarded(unit, CreateAdRequest(),
                        [this, life](std::optional<RewardedAd> ad, std::optional<AdLoadError> error) {
                            if (!life.expired()) on_rewarded_loaded(ad, std::move(error));
                        });
}

// Takes the ad only when it comes without an error. When neither comes, the failure is still
// logged, with no text after the colon.
void admob_ads_manager::on_interstitial_loaded(std::optional<InterstitialAd> ad, std::optional<AdLoadError> error) {
    if (ad && !error) {
        ctx().log_info("Interstitial ad loaded with response : " + sdk().interstitial_response_info(*ad).value_or(""));
        interstitial = ad;
        return;
    }
    ctx().log_error("interstitial ad failed to load an ad with error : " +
                    (error ? sdk().load_error_text(*error) : std::string()));
}

void admob_ads_manager::on_rewarded_loaded(std::optional<RewardedAd> ad, std::optional<AdLoadError> error) {
    if (ad && !error) {
        ctx().log_info("Rewarded ad loaded with response : " + sdk().rewarded_response_info(*ad).value_or(""));
        rewardBasedVideo = ad;
        return;
    }
    ctx().log_error("Rewarded ad failed to load an ad with error : " +
                    (error ? sdk().load_error_text(*error) : std::string()));
}

void admob_ads_manager::ShowInterstitial() {
    // At 0 the ad is shown and 1 is stored; at 1 nothing is shown and 2 is stored. Testing the low
    // bit also works for the negative values after a wrap, where -2147483647 counts as odd.
    const std::int32_t offer = settings::check_ads.read(ctx());
    if ((offer & 1) == 0) {
        if (interstitial && interstitials_allowed(ctx())) sdk().show_interstitial(*interstitial);
        // Runs even when kiosk mode or an empty slot kept an ad from being shown, so an earlier
        // failed load is tried again here.
        RequestInterstitial();
    }
    settings::check_ads.write(ctx(), plus_one_wrapping(offer));
}

void admob_ads_manager::ShowBanner() {
    if (settings::check_ads.read(ctx()) != 1) return;
    sdk().load_banner(held(bannerView, "bannerView"), CreateAdRequest());
}

void admob_ads_manager::hide_banner() {
    sdk().hide_banner(held(bannerView, "bannerView"));
    sdk().destroy_banner(*bannerView);
}

void admob_ads_manager::destroy_banner() { sdk().destroy_banner(held(bannerView, "bannerView")); }

void admob_ads_manager::ShowRewardBasedVideo() {
    const RewardedAd ad = held(rewardBasedVideo, "rewardBasedVideo");
    if (!sdk().can_show_rewarded(ad)) return;
    // The app grants nothing for a watched rewarded ad.
    sdk().show_rewarded(ad, [](const AdReward&) {});
    RequestRewardBasedVideo();
}

void admob_ads_manager::register_class(ClassRegistry& classes) {
    classes.add(ClassBuilder<admob_ads_manager>("admob_ads_manager")
                    .field("ad_id", &admob_ads_manager::ad_id)
                    .field("banner_id", &admob_ads_manager::banner_id)
                    .field("inter_id", &admob_ads_manager::inter_id)
                    .field("reward_id", &admob_ads_manager::reward_id)
                    .field("is_test", &admob_ads_manager::is_test)
                    .op("ShowInterstitial", &admob_ads_manager::ShowInterstitial)
                    .op("ShowBanner", &admob_ads_manager::ShowBanner)
                    .op("hide_banner", &admob_ads_manager::hide_banner)
                    .op("destroy_banner", &admob_ads_manager::destroy_banner)
                    .op("ShowRewardBasedVideo", &admob_ads_manager::ShowRewardBasedVideo)
                    .on_restart([] {
                        // Both statics outlive a program restart, so they are cleared to let the
                        // next program's first manager claim Instance.
                        Instance.bind(nullptr, "admob_ads_manager.Instance");
                        instance_life_.reset();
                    })
                    .build());
}

}  // namespace kc
