// The parents' corner's settings: kiosk mode, whether interstitial ads may
// appear while it is on, muting, the daily time limit and the games (and
// the sticker book's emptying). Each switch flips its setting; its label
// says where the setting stands in words, and its two faces (a green "on"
// track, a grey "off" one) in colour. The limit's choices show the one
// chosen, and a text the minutes played today. The faces, the choices and
// the mute, games and today texts are optional: a corner without them has
// only the two kiosk labels.
#pragma once

#include "platform/controller.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace kc {

class grownUpSettings : public Controller {
public:
    // The daily limit's choices in minutes, in the order of limitChoices.
    static constexpr int limit_choices[] = {0, 10, 15, 20, 30, 45, 60};

    Ref<Node> kioskLabel;        // a text: "Kiosk mode: on" or "... off"
    Ref<Node> kioskAdsLabel;     // a text: "Ads in kiosk: on" or "... off"
    RefArray<Node> kioskSwitch;  // the on face, the off face
    RefArray<Node> kioskAdsSwitch;
    Ref<Node> muteLabel;  // a text: "Mute: on" or "... off"
    RefArray<Node> muteSwitch;
    RefArray<Node> limitChoices;  // the chosen face of each choice
    Ref<Node> todayLabel;         // a text: "Played today: 12 minutes"
    Ref<Node> gamesLabel;         // a text: "Games: on" or "... off"
    RefArray<Node> gamesSwitch;

    void start() override { show_labels(); }
    // Follows what changes the settings elsewhere (the M key, the count).
    static constexpr bool pure_tick = true;
    void tick() override;
    void toggle_kiosk();
    void toggle_kiosk_ads();
    void toggle_muted();
    void set_daily_minutes(float minutes);
    // The find-it games: off hides every level's Play button and the menu's
    // sticker book.
    void toggle_games();
    void empty_sticker_book();

    static void register_class(ClassRegistry& classes);

private:
    struct Shown {
        int kiosk = -1, kiosk_ads = -1, muted = -1, limit = -1, today = -1;
        bool operator==(const Shown&) const = default;
    };
    Shown now() const;
    void show_labels();

    Shown shown_;
};

}  // namespace kc
