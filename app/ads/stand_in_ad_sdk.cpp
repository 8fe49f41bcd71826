/*
 * Plays the ad network locally. items_ maps each id to a banner view or a loaded ad, and calls on
 * a handle look it up through usable(), which logs and refuses ids that are not there. A load
 * settles its outcome when it is called and delivers it through later(): a banner into its
 * existing view, a full-screen ad as a new item whose id goes to the callback. Showing marks a
 * full-screen item and draws it where there is a display; destroying erases the item.
 */
#include "app/ads/stand_in_ad_sdk.h"

#include <utility>

#include "platform/ad_display.h"

namespace kc {

// ---- StandInAdSdk -----------------------------------------------------------

namespace {

constexpr int kNoFill = 3;

std::string with_text(std::string line, const std::string& text) { return text.empty() ? line : line + " " + text; }

}  // namespace

StandInAdSdk::StandInAdSdk(Context& ctx, StandInAdOptions options)
    : ctx_(ctx), options_(options), poster_(ctx.main_queue()) {}

// Also the key by which outcome_of_next() asks for a scripted outcome, not just a word for trace
// and error lines.
const char* StandInAdSdk::name(Kind kind) {
    switch (kind) {
        case Kind::banner: return "banner";
        case Kind::interstitial: return "interstitial";
        case Kind::rewarded: return "rewarded";
    }
    return "ad";
}

void StandInAdSdk::trace(Kind kind, const std::string& call) { ctx_.ad_trace(std::string(name(kind)) + " " + call); }

// The returned pointer leads into items_ and holds until that item is erased; adding other items
// does not move it.
StandInAdSdk::Item* StandInAdSdk::usable(int id, Kind kind, const char* call) {
    auto it = items_.find(id);
    if (it != items_.end() && it->second.kind == kind) return &it->second;
    // The id alone tells a destroyed handle from a wrong one. If a banner view is the first thing
    // handed out, its id is 1 * 4 + 0 = 4; once it is erased, 4 % 4 is still 0 and 4 / 4 is below
    // next_serial_, so it was destroyed. A default handle, 0, was never handed out.
    const char* reason = handed_out(id, kind)   ? "it was destroyed"
                         : kind == Kind::banner ? "no such banner view"
                                                : "no such ad";
    ctx_.log_error(std::string("ad ") + name(kind) + " " + call + " refused: " + reason);
    return nullptr;
}

// The lifetime's end is exclusive: with 3600 seconds, an ad loaded at 10 is refused from 3610 on.
// An ad both shown and expired is reported as shown.
bool StandInAdSdk::showable(Item& item, const char* call) {
    const char* reason = nullptr;
    if (item.shown) reason = "it was already shown";
    else if (ctx_.time() - item.loaded_at >= options_.ad_lifetime) reason = "it has expired";
    if (!reason) return true;
    ctx_.log_error(std::string("ad ") + name(item.kind) + " " + call + " refused: " + reason);
    return false;
}

AdOutcome StandInAdSdk::outcome_of_next(Kind kind) {
    // Outside a script the stand-in always has a test ad to give.
    return ctx_.next_ad_outcome(name(kind)).value_or(AdOutcome{true, "stand-in test ad"});
}

void StandInAdSdk::later(std::function<void()> work) { poster_.post_after(options_.load_delay, std::move(work)); }

void StandInAdSdk::set_request_configuration(const RequestConfiguration& config) {
    ctx_.ad_trace(std::string("settings ") + (config.child_directed ? "child-directed " : "not-child-directed ") +
                  config.max_ad_content_rating);
}

void StandInAdSdk::set_ios_app_pause_on_background(bool pause) {
    ctx_.ad_trace(pause ? "ios-pause on" : "ios-pause off");
}

void StandInAdSdk::initialize(InitCallback done) {
    ctx_.ad_trace("init");
    later([this, done = std::move(done)] {
        AdInitStatus status;
        for (const char* adapter : {"stand-in.banner", "stand-in.interstitial", "stand-in.rewarded"})
            status.adapters[adapter] = "ready";
        ctx_.ad_trace("init-done " + std::to_string(status.adapters.size()));
        done(status);
    });
}

// ---- Banner -----------------------------------------------------------------

BannerView StandInAdSdk::create_banner(const std::string& unit, AdSize size, AdPosition position) {
    trace(Kind::banner, "create " + unit + (position == AdPosition::top ? " top " : " bottom ") +
                            std::to_string(size.width) + "x" + std::to_string(size.height));
    int id = new_id(Kind::banner);
    Item item;
    item.kind = Kind::banner;
    item.unit = unit;
    item.size = size;
    item.position = position;
    items_.emplace(id, std::move(item));
    return BannerView{id};
}

void StandInAdSdk::load_banner(BannerView view, const AdRequest&) {
    trace(Kind::banner, "load");
    if (!usable(view.id, Kind::banner, "load")) return;
    // The outcome is fixed now, so delayed loads get their outcomes in call order, and a refused
    // load asks for none. Only the id is kept, as the view may be destroyed before delivery.
    later([this, id = view.id, outcome = outcome_of_next(Kind::banner)] { deliver_banner(id, outcome); });
}

void StandInAdSdk::deliver_banner(int id, const AdOutcome& outcome) {
    auto it = items_.find(id);
    if (it == items_.end()) return;  // a destroyed view gets no ad
    Item& view = it->second;
    trace(Kind::banner, with_text(outcome.succeed ? "loaded" : "failed", outcome.succeed ? "" : outcome.text));
    // An ad that arrives for a hidden view is traced as loaded but not drawn. This also covers a
    // view hidden while its load was still on the way.
    if (!outcome.succeed || view.hidden) return;
    if (AdDisplay* display = ctx_.ad_display())
        display->show_banner(id, view.size.width, view.size.height, view.position == AdPosition::top);
}

void StandInAdSdk::hide_banner(BannerView view) {
    trace(Kind::banner, "hide");
    Item* item = usable(view.id, Kind::banner, "hide");
    if (!item) return;
    item->hidden = true;
    if (AdDisplay* display = ctx_.ad_display()) display->hide_banner(view.id);
}

void StandInAdSdk::destroy_banner(BannerView view) {
    trace(Kind::banner, "destroy");
    Item* item = usable(view.id, Kind::banner, "destroy");
    if (!item) return;
    // Copied first because erase() ends the item. A hidden view is already off the display and
    // needs no second hide.
    bool was_hidden = item->hidden;
    items_.erase(view.id);
    if (was_hidden) return;
    if (AdDisplay* display = ctx_.ad_display()) display->hide_banner(view.id);
}

// ---- Full-screen ads --------------------------------------------------------

void StandInAdSdk::load_fullscreen(Kind kind, const std::string& unit, LoadDone done) {
    trace(kind, "load " + unit);
    later([this, kind, unit, outcome = outcome_of_next(kind), done = std::move(done)] {
        deliver_fullscreen(kind, unit, outcome, done);
    });
}

void StandInAdSdk::deliver_fullscreen(Kind kind, const std::string& unit, const AdOutcome& outcome,
                                      const LoadDone& done) {
    if (!outcome.succeed) {
        trace(kind, with_text("failed", outcome.text));
        std::optional<AdLoadError> error;
        if (!outcome.text.empty()) error = AdLoadError{kNoFill, outcome.text};
        done(std::nullopt, error);
        return;
    }
    int id = new_id(kind);
    Item ad;
    ad.kind = kind;
    ad.unit = unit;
    // The lifetime counts from delivery, not from the request.
    ad.loaded_at = ctx_.time();
    if (!outcome.text.empty()) ad.response = outcome.text;
    // Stored before done() runs, because the callback may use the handle at once, as the manager
    // does to read the response info.
    items_.emplace(id, std::move(ad));
    trace(kind, "loaded");
    done(id, std::nullopt);
}

void StandInAdSdk::load_interstitial(const std::string& unit, const AdRequest&, InterstitialLoadCallback done) {
    // Wraps the shared loader's plain id in the handle type this callback expects; no id stays no
    // ad.
    load_fullscreen(Kind::interstitial, unit,
                    [done = std::move(done)](std::optional<int> id, std::optional<AdLoadError> error) {
                        std::optional<InterstitialAd> ad;
                        if (id) ad = InterstitialAd{*id};
                        done(ad, std::move(error));
                    });
}

void StandInAdSdk::load_rewarded(const std::string& unit, const AdRequest&, RewardedLoadCallback done) {
    load_fullscreen(Kind::rewarded, unit,
                    [done = std::move(done)](std::optional<int> id, std::optional<AdLoadError> error) {
                        std::optional<RewardedAd> ad;
                        if (id) ad = RewardedAd{*id};
                        done(ad, std::move(error));
                    });
}

void StandInAdSdk::show_interstitial(InterstitialAd ad) {
    trace(Kind::interstitial, "show");
    Item* item = usable(ad.id, Kind::interstitial, "show");
    if (!item || !showable(*item, "show")) return;
    // Marked even without a display, so a second show is refused there too.
    item->shown = true;
    if (AdDisplay* display = ctx_.ad_display()) display->show_fullscreen(FullscreenAd::interstitial, {}, {});
}

bool StandInAdSdk::can_show_rewarded(RewardedAd ad) {
    trace(Kind::rewarded, "can-show");
    Item* item = usable(ad.id, Kind::rewarded, "can-show");
    // The same tests as showable(), but a shown or expired ad gives a plain false; only an
    // unusable handle logs an error.
    return item && !item->shown && ctx_.time() - item->loaded_at < options_.ad_lifetime;
}

void StandInAdSdk::show_rewarded(RewardedAd ad, RewardCallback on_reward) {
    trace(Kind::rewarded, "show");
    Item* item = usable(ad.id, Kind::rewarded, "show");
    if (!item || !showable(*item, "show")) return;
    item->shown = true;
    if (AdDisplay* display = ctx_.ad_display()) {
        // The display's callback holds on_reward and not the item, so the reward can still be
        // earned after the ad is destroyed, which the manager does right after showing it.
        std::weak_ptr<int> sdk = life_;
        display->show_fullscreen(FullscreenAd::rewarded,
                                 [this, sdk, on_reward = std::move(on_reward)] {
                                     if (!sdk.expired()) earn_reward(on_reward);
                                 },
                                 {});
        // on_reward has been moved into the display's callback by now and must not be used again
        // below.
        return;
    }
    // Nobody watches without a display: the reward is earned at once.
    later([this, on_reward = std::move(on_reward)] { earn_reward(on_reward); });
}

void StandInAdSdk::earn_reward(const RewardCallback& on_reward) {
    trace(Kind::rewarded, "reward");
    if (on_reward) on_reward(AdReward{"reward", 1});
}

void StandInAdSdk::destroy_interstitial(InterstitialAd ad) {
    trace(Kind::interstitial, "destroy");
    // Only the item goes; unlike for a banner, the display is not told.
    if (usable(ad.id, Kind::interstitial, "destroy")) items_.erase(ad.id);
}

void StandInAdSdk::destroy_rewarded(RewardedAd ad) {
    trace(Kind::rewarded, "destroy");
    if (usable(ad.id, Kind::rewarded, "destroy")) items_.erase(ad.id);
}

std::optional<std::string> StandInAdSdk::interstitial_response_info(InterstitialAd ad) {
    trace(Kind::interstitial, "response-info");
    Item* item = usable(ad.id, Kind::interstitial, "response-info");
    // An empty result means either a refused handle, which has been logged, or an ad that came
    // without details.
    return item ? item->response : std::nullopt;
}

std::optional<std::string> StandInAdSdk::rewarded_response_info(RewardedAd ad) {
    trace(Kind::rewarded, "response-info");
    Item* item = usable(ad.id, Kind::rewarded, "response-info");
    return item ? item->response : std::nullopt;
}

std::string StandInAdSdk::load_error_text(const AdLoadError& error) {
    ctx_.ad_trace("error-text");
    return error.message;
}

}  // namespace kc
