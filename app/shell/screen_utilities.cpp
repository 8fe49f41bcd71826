/*
 * Holds small scene controllers that each act on the engine context or on their own node. The quit
 * and quad controllers do their work every tick, while the others wait for an operation such as a
 * button press. register_screen_utilities() makes all of them known to the registry.
 */
#include "app/shell/screen_utilities.h"

#include "app/ads/admob_ads_manager.h"
#include "app/shell/shell.h"
#include "platform/format.h"
#include "platform/settings.h"

namespace kc {

// In kiosk mode only the grown-ups' gate leads out; the back key does not.
void quit::tick() {
    if (ctx().is_android() && ctx().back_key_held() && !settings::kiosk.on(ctx())) ctx().quit();
}

void quit::quiting() { ctx().quit(); }

void scroll::scrolltoleft() {
    float x = s->x(), y = s->y();
    // Compares squared distances, which needs no square root. From x = 0.5 one step left asks for
    // 0.35.
    if (x * x + y * y < end_tolerance) return;
    s->set_normalized(s->x() - step, 0);
}

void scroll::scrolltoright() {
    // The right end is the point (1, 0), so the distance is taken from there.
    float dx = s->x() - 1, y = s->y();
    if (dx * dx + y * y < end_tolerance) return;
    s->set_normalized(s->x() + step, 0);
    ctx().log_info(general(s->node().world_x()));
}

void quad::tick() {
    ctx().log_info("run");
    float size = ctx().camera().orthographic_size;
    ScreenSize screen = ctx().screen();
    double height = 2.0 * size;
    // Multiplying before dividing keeps the ratio in floating point. With size 5 on a 1280x720
    // screen the height is 10 and the width about 17.78.
    double width = height * screen.width / screen.height;
    node().set_local_scale(static_cast<float>(width), static_cast<float>(height), 1);
}

void fb::facebook() { ctx().open_url(facebook_link); }

void fb::youtube() { ctx().open_url(youtube_link); }

void test::n() { admob_ads_manager::Instance->ShowInterstitial(); }

void register_screen_utilities(ClassRegistry& classes) {
    classes.add(ClassBuilder<quit>("quit").op("quiting", &quit::quiting).build());
    classes.add(ClassBuilder<scroll>("scroll")
                    .field("s", &scroll::s)
                    .op("scrolltoleft", &scroll::scrolltoleft)
                    .op("scrolltoright", &scroll::scrolltoright)
                    .build());
    classes.add(ClassBuilder<quad>("quad").build());
    classes.add(ClassBuilder<fb>("fb")
                    .field("facebook_link", &fb::facebook_link)
                    .field("youtube_link", &fb::youtube_link)
                    .op("facebook", &fb::facebook)
                    .op("youtube", &fb::youtube)
                    .build());
    classes.add(ClassBuilder<test>("test").op("n", &test::n).build());
}

}  // namespace kc
