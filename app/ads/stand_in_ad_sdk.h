// The ad SDK the app ships with: it serves its own test ads. Loads finish
// after a short delay (DelayedPoster) and their callbacks are handed to the
// main thread through the program's main queue. Every call and every
// callback is an "ad ..." trace line; where the backend has an ad display,
// the ads are drawn there.
//
// In the headless backend each load takes its outcome from the script:
// "succeed TEXT" gives an ad whose response details are TEXT (none when
// empty), "fail TEXT" an error whose text is TEXT, and a bare "fail" neither
// an ad nor an error.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/ads/ad_sdk.h"
#include "platform/context.h"
#include "platform/delayed_poster.h"

namespace kc {

struct StandInAdOptions {
    std::chrono::milliseconds load_delay{800};
    // Seconds of the frame clock a loaded ad stays showable.
    float ad_lifetime = 3600;
};

class StandInAdSdk : public AdSdk {
public:
    explicit StandInAdSdk(Context& ctx, StandInAdOptions options = {});

    void set_request_configuration(const RequestConfiguration& config) override;
    void set_ios_app_pause_on_background(bool pause) override;
    void initialize(InitCallback done) override;

    BannerView create_banner(const std::string& unit, AdSize size, AdPosition position) override;
    void load_banner(BannerView view, const AdRequest& request) override;
    void hide_banner(BannerView view) override;
    void destroy_banner(BannerView view) override;

    void load_interstitial(const std::string& unit, const AdRequest& request, InterstitialLoadCallback done) override;
    void show_interstitial(InterstitialAd ad) override;
    void destroy_interstitial(InterstitialAd ad) override;
    std::optional<std::string> interstitial_response_info(InterstitialAd ad) override;

    void load_rewarded(const std::string& unit, const AdRequest& request, RewardedLoadCallback done) override;
    bool can_show_rewarded(RewardedAd ad) override;
    void show_rewarded(RewardedAd ad, RewardCallback on_reward) override;
    void destroy_rewarded(RewardedAd ad) override;
    std::optional<std::string> rewarded_response_info(RewardedAd ad) override;

    std::string load_error_text(const AdLoadError& error) override;

private:
    enum class Kind { banner, interstitial, rewarded };
    // A banner view or a loaded ad, until it is destroyed; touched on the
    // main thread only.
    struct Item {
        Kind kind = Kind::banner;
        std::string unit;
        bool hidden = false;
        bool shown = false;
        float loaded_at = 0;
        std::optional<std::string> response;
        AdSize size;
        AdPosition position = AdPosition::top;
    };
    using LoadDone = std::function<void(std::optional<int>, std::optional<AdLoadError>)>;

    static const char* name(Kind kind);
    // A handle tells its kind and its place in the order of handing out, so
    // that a destroyed one is known as such without being kept.
    int new_id(Kind kind) { return next_serial_++ * 4 + int(kind); }
    bool handed_out(int id, Kind kind) const { return id > 0 && id % 4 == int(kind) && id / 4 < next_serial_; }
    void trace(Kind kind, const std::string& call);
    // The item behind a handle, or null after one error line saying why
    // the call is refused.
    Item* usable(int id, Kind kind, const char* call);
    bool showable(Item& item, const char* call);
    AdOutcome outcome_of_next(Kind kind);
    void load_fullscreen(Kind kind, const std::string& unit, LoadDone done);
    void deliver_fullscreen(Kind kind, const std::string& unit, const AdOutcome& outcome, const LoadDone& done);
    void deliver_banner(int id, const AdOutcome& outcome);
    void earn_reward(const RewardCallback& on_reward);
    void later(std::function<void()> work);

    Context& ctx_;
    StandInAdOptions options_;
    std::map<int, Item> items_;
    int next_serial_ = 1;
    // Expires with the SDK: the ad display may call back after a restart.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    DelayedPoster poster_;  // last: its thread stops before the rest goes
};

}  // namespace kc
