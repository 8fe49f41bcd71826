// The parents' corner's switches show their state in words and in their
// faces; the daily limit's choices show the one chosen.
#include <gtest/gtest.h>

#include "app/shell/shell.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

using Lines = std::vector<std::string>;

// Builds the corner with one controller. The same list of minutes makes both the hidden nodes and
// the paths in limitChoices, so the two cannot drift apart: 10 gives the node limit10 and the path
// c/limit10. The "on" faces start hidden and the "off" faces shown, which fits settings that are
// all off, so the first tick has no switch face to change.
std::string scene() {
    std::string limits, choices;
    for (int m : {0, 10, 15, 20, 30, 45, 60}) {
        limits +=
            std::string(limits.empty() ? "" : ",") + R"({"name": "limit)" + std::to_string(m) + R"(", "shown": false})";
        choices += std::string(choices.empty() ? "" : ",") + "\"c/limit" + std::to_string(m) + "\"";
    }
    return R"({"nodes": [{"name": "c", "controllers": [{"class": "grownUpSettings", "fields": {
        "kioskLabel": "c/kiosk", "kioskAdsLabel": "c/ads", "kioskSwitch": ["c/kioskOn", "c/kioskOff"],
        "kioskAdsSwitch": ["c/adsOn", "c/adsOff"], "muteLabel": "c/mute", "muteSwitch": ["c/muteOn", "c/muteOff"],
        "todayLabel": "c/today", "limitChoices": [)" +
           choices + R"(]}}],
      "children": [{"name": "kiosk", "text": "?"}, {"name": "ads", "text": "?"}, {"name": "mute", "text": "?"},
        {"name": "today", "text": "?"}, {"name": "kioskOn", "shown": false}, {"name": "kioskOff"},
        {"name": "adsOn", "shown": false}, {"name": "adsOff"}, {"name": "muteOn", "shown": false},
        {"name": "muteOff"}, )" +
           limits + "]}]}";
}

Lines run(const std::string& script) {
    auto r = run_trace(classes_of<register_grown_up_settings>(), scene(), script);
    EXPECT_EQ(r.status, 0) << r.errors;
    return without_frames(r.lines);
}

TEST(CornerSwitches, ASwitchShowsItsStateInWordsAndInItsFaces) {
    auto r = run("tick\ncall grownUpSettings.toggle_kiosk\ncall grownUpSettings.toggle_muted");
    // The stored value is written before the labels. Each toggle writes all the texts again, but a
    // face gives a line only when it changes: the second toggle shows muteOn and hides muteOff,
    // and says nothing of the kiosk faces.
    EXPECT_EQ(after(r, "pref kiosk 1"),
              (Lines{"text c/kiosk Kiosk mode: on", "text c/ads Ads in kiosk: off", "show c/kioskOn", "hide c/kioskOff",
                     "text c/mute Mute: off", "text c/today Played today: 0 minutes", "pref muted 1",
                     "text c/kiosk Kiosk mode: on", "text c/ads Ads in kiosk: off", "text c/mute Mute: on",
                     "show c/muteOn", "hide c/muteOff", "text c/today Played today: 0 minutes"}));
}

// A choice from the list is stored and moves the mark from limit0 to limit30. 7 is not in the
// list, so that call stops with a message and the limit stays at 30.
TEST(CornerSwitches, TheDailyLimitIsOneOfItsChoicesAndTheCornerFollowsTheStore) {
    auto r =
        run("tick\ncall grownUpSettings.set_daily_minutes 30\ncall grownUpSettings.set_daily_minutes 7\n"
            "pref playedSeconds int 125\npref muted int 1\ntick");
    EXPECT_TRUE(contains(r, "show c/limit0"));  // off, at first
    Lines chosen = after(r, "pref dailyMinutes 30");
    // Seven lines cover the redraw after the choice and the refusal of 7; what later steps add is
    // cut off. The min matters because resize would pad a shorter trace with empty lines.
    chosen.resize(std::min<std::size_t>(chosen.size(), 7));
    EXPECT_EQ(chosen, (Lines{"text c/kiosk Kiosk mode: off", "text c/ads Ads in kiosk: off", "text c/mute Mute: off",
                             "hide c/limit0", "show c/limit30", "text c/today Played today: 0 minutes",
                             "stopped grownUpSettings.set_daily_minutes: no daily limit of 7 minutes"}));
    // The script changed these two values in the store without calling the controller, so only the
    // tick after them can have brought them to the labels. 125 seconds read as 2 minutes.
    EXPECT_TRUE(contains(r, "text c/today Played today: 2 minutes"));
    EXPECT_TRUE(contains(r, "text c/mute Mute: on"));
}

}  // namespace
}  // namespace kc::testkit
