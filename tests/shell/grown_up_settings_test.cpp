/*
 * Runs scripts against a small scene with the settings controller and two labels, and compares the
 * whole trace. The labels must follow a value stored before the first tick as well as each toggle.
 */
#include <gtest/gtest.h>

#include "app/shell/shell.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

using Lines = std::vector<std::string>;

// The mute, today and limit fields are left out, and the traces hold no lines for them.
const char* kScene = R"({"nodes": [{"name": "corner", "controllers": [{"class": "grownUpSettings", "fields": {
    "kioskLabel": "corner/kiosk", "kioskAdsLabel": "corner/ads"}}],
  "children": [{"name": "kiosk", "text": "?"}, {"name": "ads", "text": "?"}]}]})";

Lines run(const std::string& script) {
    auto r = run_trace(classes_of<register_grown_up_settings>(), kScene, script);
    EXPECT_EQ(r.status, 0) << r.errors;
    return without_frames(r.lines);
}

TEST(GrownUpSettings, EachButtonFlipsItsStoredSettingAndSaysWhereItStands) {
    EXPECT_EQ(run("tick"), (Lines{"text corner/kiosk Kiosk mode: off", "text corner/ads Ads in kiosk: off"}));
    // Kiosk starts stored as 1, so its toggle writes 0; the ads setting starts unset, counts as
    // off and goes to 1.
    EXPECT_EQ(run("pref kiosk int 1\ntick\ncall grownUpSettings.toggle_kiosk\ncall grownUpSettings.toggle_kiosk_ads"),
              (Lines{"text corner/kiosk Kiosk mode: on", "text corner/ads Ads in kiosk: off", "pref kiosk 0",
                     "text corner/kiosk Kiosk mode: off", "text corner/ads Ads in kiosk: off", "pref kiosk_ads 1",
                     "text corner/kiosk Kiosk mode: off", "text corner/ads Ads in kiosk: on"}));
}

}  // namespace
}  // namespace kc::testkit
