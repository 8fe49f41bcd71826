// Small controllers the scene places where it needs them: quitting, stepping
// a scroll view, a camera-sized quad, two outside links and an ad test button.
#pragma once

#include <string>

#include "platform/controller.h"
#include "platform/ref.h"

namespace kc {

// Quits on the held Android back key, or from a button.
class quit : public Controller {
public:
    static constexpr bool pure_tick = true;
    void tick() override;
    void quiting();
};

// Steps a horizontal scroll view by a fixed share of its width.
class scroll : public Controller {
public:
    static constexpr float step = 0.15f;
    // The single-precision square of 0.00001: closer than that counts as the end.
    static constexpr float end_tolerance = 9.9999994e-11f;

    void scrolltoleft();
    void scrolltoright();

    Ref<ScrollView> s;
};

// Keeps its own node scaled to the main camera's view.
class quad : public Controller {
public:
    void tick() override;
};

// Opens the app's social page and video links.
class fb : public Controller {
public:
    void facebook();
    void youtube();

    std::string facebook_link = "https://www.facebook.com/";
    std::string youtube_link = "https://www.youtube.com/";
};

// Asks the ad manager for an interstitial.
class test : public Controller {
public:
    void n();
};

}  // namespace kc
