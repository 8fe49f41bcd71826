// The mobile ad SDK as the ad manager sees it. Banner views and ads are
// handles owned by the SDK: a handle stays valid to hold after the SDK has
// destroyed what it names, and the SDK refuses (with an error line) any use
// of it from then on.
//
// Every callback reaches the app on the main thread.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kc {

struct BannerView {
    int id = 0;
};
struct InterstitialAd {
    int id = 0;
};
struct RewardedAd {
    int id = 0;
};

struct RequestConfiguration {
    bool child_directed = false;
    std::string max_ad_content_rating;  // "G", "PG", "T", "MA"
};

// A request for one ad. The manager sets nothing on it.
struct AdRequest {};

struct AdSize {
    int width = 320;
    int height = 50;
};

enum class AdPosition { top, bottom };

struct AdInitStatus {
    std::map<std::string, std::string> adapters;  // mediation adapter name -> state
};

struct AdLoadError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

using InitCallback = std::function<void(const AdInitStatus&)>;
using InterstitialLoadCallback = std::function<void(std::optional<InterstitialAd>, std::optional<AdLoadError>)>;
using RewardedLoadCallback = std::function<void(std::optional<RewardedAd>, std::optional<AdLoadError>)>;
using RewardCallback = std::function<void(const AdReward&)>;

class AdSdk {
public:
    virtual ~AdSdk() = default;

    virtual void set_request_configuration(const RequestConfiguration& config) = 0;
    // iOS only: pause the app while a full-screen ad is shown.
    virtual void set_ios_app_pause_on_background(bool pause) = 0;
    virtual void initialize(InitCallback done) = 0;

    // Creates the view without loading or showing an ad.
    virtual BannerView create_banner(const std::string& unit, AdSize size, AdPosition position) = 0;
    // Fetches an ad and shows it in the view.
    virtual void load_banner(BannerView view, const AdRequest& request) = 0;
    virtual void hide_banner(BannerView view) = 0;
    virtual void destroy_banner(BannerView view) = 0;

    // Calls `done` once, later, with an ad or an error.
    virtual void load_interstitial(const std::string& unit, const AdRequest& request,
                                   InterstitialLoadCallback done) = 0;
    virtual void show_interstitial(InterstitialAd ad) = 0;
    virtual void destroy_interstitial(InterstitialAd ad) = 0;
    virtual std::optional<std::string> interstitial_response_info(InterstitialAd ad) = 0;

    virtual void load_rewarded(const std::string& unit, const AdRequest& request, RewardedLoadCallback done) = 0;
    virtual bool can_show_rewarded(RewardedAd ad) = 0;
    virtual void show_rewarded(RewardedAd ad, RewardCallback on_reward) = 0;
    virtual void destroy_rewarded(RewardedAd ad) = 0;
    virtual std::optional<std::string> rewarded_response_info(RewardedAd ad) = 0;

    virtual std::string load_error_text(const AdLoadError& error) = 0;
};

}  // namespace kc
