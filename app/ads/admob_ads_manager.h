// The ad manager: the scene's one object that talks to the ad SDK. Other
// controllers reach it through Instance.
//
// settings::check_ads is both the banner switch (a banner only while it is
// exactly 1) and the offer counter (an offer shows an ad only on an even
// value, and every offer adds 1).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/ads/ad_sdk.h"
#include "platform/controller.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace kc {

class admob_ads_manager : public Controller {
public:
    // The single manager; using it while empty stops the caller's operation.
    static inline Ref<admob_ads_manager> Instance{nullptr, "admob_ads_manager.Instance"};

    static constexpr const char* test_banner_unit = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* test_interstitial_unit = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* test_rewarded_unit = "ca-app-pub-3940256099942544/5224354917";

private:
    std::optional<BannerView> bannerView;
    std::optional<InterstitialAd> interstitial;
    std::optional<RewardedAd> rewardBasedVideo;

public:
    std::string ad_id;
    std::string banner_id;
    std::string inter_id;
    std::string reward_id;
    bool is_test = false;

private:
    [[maybe_unused]] std::int32_t game_count = 0;

public:
    void create() override;

    void ShowInterstitial();
    void ShowBanner();
    void hide_banner();
    void destroy_banner();
    void ShowRewardBasedVideo();

    static void register_class(ClassRegistry& classes);

private:
    // Expires with the manager that Instance names, so that a manager from
    // an ended program is never taken for a live one.
    static inline std::weak_ptr<void> instance_life_;

    AdSdk& sdk() const;
    void InitializeRequests();
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    AdRequest CreateAdRequest() const { return AdRequest{}; }
    void on_interstitial_loaded(std::optional<InterstitialAd> ad, std::optional<AdLoadError> error);
    void on_rewarded_loaded(std::optional<RewardedAd> ad, std::optional<AdLoadError> error);
};

}  // namespace kc
