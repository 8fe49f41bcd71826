// Where the stand-in ad SDK draws its ads. The SDL backend implements it; the
// headless backend has none, and the SDK then only traces its calls.
#pragma once

#include <functional>

namespace kc {

enum class FullscreenAd { interstitial, rewarded };

class AdDisplay {
public:
    virtual ~AdDisplay() = default;
    // A banner strip of width x height design pixels (320 x 50), at the top
    // or bottom of the screen, labelled as a test ad.
    virtual void show_banner(int banner_id, int width, int height, bool top) = 0;
    virtual void hide_banner(int banner_id) = 0;
    // A full-screen ad over the app with a close button (the rewarded one
    // with a countdown first). Called back on the main thread.
    virtual void show_fullscreen(FullscreenAd kind, std::function<void()> on_reward,
                                 std::function<void()> on_closed) = 0;
};

}  // namespace kc
