/*
 * Holds the banners by id and at most one full-screen ad, and turns clock ticks, presses and keys
 * into redraw requests and the ad's callbacks. A rewarded ad starts locked and update unlocks it,
 * while an interstitial can be closed at once. Presses and keys both end in close, which does
 * nothing until the ad is closable. Layout functions work in design pixels and are shared by
 * drawing and hit testing.
 */
#include "platform/sdl/ad_view.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kc {

void AdView::show_banner(int banner_id, int width, int height, bool top) {
    banners_[banner_id] = Banner{width, height, top};
    changed_();
}

void AdView::hide_banner(int banner_id) {
    if (banners_.erase(banner_id)) changed_();
}

// Replaces an ad already up without running its callbacks. A rewarded ad starts at 5 seconds and
// not closable.
void AdView::show_fullscreen(FullscreenAd kind, std::function<void()> on_reward, std::function<void()> on_closed) {
    fullscreen_ = Fullscreen{kind,
                             std::move(on_reward),
                             std::move(on_closed),
                             std::nullopt,
                             kind == FullscreenAd::rewarded ? int(kRewardSeconds) : 0,
                             kind == FullscreenAd::interstitial};
    changed_();
}

void AdView::clear() {
    banners_.clear();
    fullscreen_.reset();
}

void AdView::update(float now) {
    if (!fullscreen_ || fullscreen_->closable) return;
    // The countdown starts at the first update, not when the ad was requested.
    if (!fullscreen_->shown_at) fullscreen_->shown_at = now;
    float left = kRewardSeconds - (now - *fullscreen_->shown_at);
    // Rounded up, so 4.8 seconds left still shows 5, and a redraw is asked for only when the whole
    // number changes.
    int seconds = std::max(0, int(std::ceil(left)));
    if (seconds != fullscreen_->seconds_left) {
        fullscreen_->seconds_left = seconds;
        changed_();
    }
    if (left > 0) return;
    // Set before the reward runs: the early return above then keeps later updates from paying it
    // again.
    fullscreen_->closable = true;
    changed_();
    if (fullscreen_->on_reward) run_("reward", fullscreen_->on_reward);
}

float AdView::strip(bool top) const {
    float h = 0;
    for (const auto& [id, b] : banners_)
        if (b.top == top) h = std::max(h, b.height > 0 ? float(b.height) : kBannerHeight);
    return h;
}

std::vector<Box> AdView::banner_boxes(Box design) const {
    std::vector<Box> out;
    for (const auto& [id, b] : banners_) {
        float w = b.width > 0 ? float(b.width) : kBannerWidth, h = b.height > 0 ? float(b.height) : kBannerHeight;
        out.push_back(Box{design.x + (design.w - w) / 2, b.top ? design.y - h : design.y + design.h, w, h});
    }
    return out;
}

Box AdView::close_box(Box design, float scale) const {
    // The window minimum is converted to design pixels: with a design height of 720 and scale 0.5
    // the candidates are 60, 72 and 96, so the side is 96.
    float side = std::max({kCloseSide, design.h * 0.1f, kCloseWindowPixels / std::max(scale, 0.01f)});
    return Box{design.x + design.w - side - 16, design.y + 16, side, side};
}

bool AdView::close() {
    if (!fullscreen_ || !fullscreen_->closable) return false;
    // Moved out first because the reset destroys the ad; the callback then runs with no ad up and
    // may show another.
    auto closed = std::move(fullscreen_->on_closed);
    fullscreen_.reset();
    changed_();
    if (closed) run_("closed", closed);
    return true;
}

bool AdView::press(Point p, Box design, float scale) {
    if (!fullscreen_) return false;
    if (close_box(design, scale).contains(p.x, p.y)) close();
    // Taken even when it misses the button or the countdown is running, so the app beneath never
    // gets it.
    return true;
}

bool AdView::take_key(SDL_Keycode key, bool down, bool repeat, bool closes) {
    if (closing_key_ == key) {
        if (!down) closing_key_.reset();
        if (!down || repeat) return true;
        closing_key_.reset();  // pressed anew: its release was lost
    }
    if (!fullscreen_ || !closes || !down) return false;
    // A repeat is taken but closes nothing, so a key held since before the ad appeared cannot
    // dismiss it.
    if (!repeat && close()) closing_key_ = key;
    return true;
}

void AdView::draw(SceneRenderer& r, Box design, float scale) {
    for (const Box& strip : banner_boxes(design)) {
        r.fill(strip, Color{255, 213, 79, 255});
        r.outline(strip, Color{120, 90, 0, 255}, 2);
        r.label("Test ad", strip, strip.h * 0.5f, Color{60, 40, 0, 255});
    }
    if (!fullscreen_) return;
    r.fill(design, Color{32, 40, 64, 255});
    bool rewarded = fullscreen_->kind == FullscreenAd::rewarded;
    Box title{design.x, design.y + design.h * 0.3f, design.w, design.h * 0.2f};
    r.label("Test ad", title, design.h * 0.12f, Color{255, 255, 255, 255});
    Box kind{design.x, design.y + design.h * 0.5f, design.w, design.h * 0.1f};
    r.label(rewarded ? "Rewarded" : "Interstitial", kind, design.h * 0.06f, Color{200, 210, 240, 255});
    if (rewarded && !fullscreen_->closable) {
        Box count{design.x, design.y + design.h * 0.62f, design.w, design.h * 0.1f};
        r.label("Reward in " + std::to_string(fullscreen_->seconds_left), count, design.h * 0.06f,
                Color{255, 213, 79, 255});
    }
    if (fullscreen_->closable) {
        Box close = close_box(design, scale);
        r.fill(close, Color{255, 255, 255, 255});
        r.label("X", close, close.h * 0.7f, Color{32, 40, 64, 255});
    }
}

}  // namespace kc
