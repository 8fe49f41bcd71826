// The stand-in ad SDK's ads on screen: banner strips, and one full-screen
// ad at a time with its close button (the rewarded one after a countdown).
#pragma once

#include <SDL_keycode.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/ad_display.h"
#include "platform/layout.h"
#include "platform/sdl/renderer.h"

namespace kc {

class AdView : public AdDisplay {
public:
    static constexpr float kRewardSeconds = 5;
    static constexpr float kBannerWidth = 320, kBannerHeight = 50;
    // The full-screen ads' close button is never smaller than this, in
    // design pixels and in the window's pixels, whatever the window's size.
    static constexpr float kCloseSide = 60;
    static constexpr float kCloseWindowPixels = 48;

    // `run` calls the SDK's callbacks so that a failure in one is reported
    // and the program goes on; `changed` asks for a redraw.
    AdView(std::function<void(const char*, const std::function<void()>&)> run, std::function<void()> changed)
        : run_(std::move(run)), changed_(std::move(changed)) {}

    void show_banner(int banner_id, int width, int height, bool top) override;
    void hide_banner(int banner_id) override;
    void show_fullscreen(FullscreenAd kind, std::function<void()> on_reward, std::function<void()> on_closed) override;

    // Advances the countdown; pays the reward when it ends.
    void update(float now);
    // A press at a point of the design area `design`, drawn at `scale`
    // window pixels a design pixel: true when a full-screen ad takes it (it
    // covers the app), closing it when on its close button.
    bool press(Point point, Box design, float scale = 1);
    // A key while a full-screen ad covers the app: a key that `closes`
    // (Escape, Backspace, the back key) closes it as its close button does.
    // True when the ad takes the key; the key that closed it stays the ad's,
    // repeats and release too, so that one press does one thing.
    bool take_key(SDL_Keycode key, bool down, bool repeat, bool closes);
    bool covers_app() const { return fullscreen_.has_value(); }
    // Banners get strips of their own above or below the app (design
    // pixels), so that they cover nothing of it.
    float strip_top() const { return strip(true); }
    float strip_bottom() const { return strip(false); }
    // Where the banners are drawn, beside the design area `design`.
    std::vector<Box> banner_boxes(Box design) const;
    // Where the full-screen ad's close button is (it takes presses once closable).
    Box close_box(Box design, float scale = 1) const;
    bool closable() const { return fullscreen_ && fullscreen_->closable; }
    // A rewarded ad's countdown is running: it needs every frame.
    bool counting_down() const { return fullscreen_ && !fullscreen_->closable; }
    void draw(SceneRenderer& r, Box design, float scale = 1);
    void clear();

private:
    struct Banner {
        int width, height;
        bool top;
    };
    struct Fullscreen {
        FullscreenAd kind;
        std::function<void()> on_reward, on_closed;
        std::optional<float> shown_at;  // set on the first update
        int seconds_left = 0;
        bool closable = false;
    };
    float strip(bool top) const;
    bool close();

    std::function<void(const char*, const std::function<void()>&)> run_;
    std::function<void()> changed_;
    std::map<int, Banner> banners_;
    std::optional<Fullscreen> fullscreen_;
    std::optional<SDL_Keycode> closing_key_;  // the key that closed the ad, until it is released
};

}  // namespace kc
