/*
 * Shows the grown-ups' settings as words and two-faced switches, and changes them when a button is
 * pressed. The settings store holds the truth: each operation writes there and then redraws
 * through show_labels. What was last drawn is kept in shown_, and tick redraws when a fresh
 * snapshot differs from it, so changes made elsewhere to those values appear too. Switching the
 * games also reaches out to the game and sticker book controllers in the scene.
 */
#include "app/shell/grown_up_settings.h"

#include <iterator>

#include "app/lessons/find_it_game.h"
#include "app/lessons/sticker_book.h"
#include "app/lessons/stickers.h"
#include "app/shell/shell.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/settings.h"

namespace kc {

namespace {

// Writes exactly 0 or 1, whatever nonzero number may have counted as on before.
void flip(Context& ctx, const settings::Setting<int>& setting) { setting.write(ctx, setting.on(ctx) ? 0 : 1); }

const char* on_off(bool on) { return on ? "on" : "off"; }

void label(const Ref<Node>& node, const std::string& text) {
    Node& n = *node;
    // A label wired to a node without a text stops with the node's path, rather than leaving the
    // setting unshown.
    if (!n.text) throw Stop(n.path() + " has no text");
    n.text->set(text);
}

void show(Node& node, bool shown) {
    // A node already in the wanted state is left alone, so a redraw doesn't show or hide it again.
    if (node.shown() != shown) shown ? node.show() : node.hide();
}

void faces(const RefArray<Node>& faces, bool on) {
    // An unset array is a corner without this switch. A set one needs both faces, the on face
    // first, since both are indexed below.
    if (!faces.is_set()) return;
    show(faces[0], on);
    show(faces[1], !on);
}

}  // namespace

grownUpSettings::Shown grownUpSettings::now() const {
    Shown s;
    s.kiosk = settings::kiosk.on(ctx());
    s.kiosk_ads = settings::kiosk_ads.on(ctx());
    s.muted = settings::muted.on(ctx());
    s.limit = settings::dailyMinutes.read(ctx());
    // Whole minutes, rounded down: 119 seconds give 1. The snapshot therefore changes once a
    // minute while the count runs, not every second.
    s.today = settings::playedSeconds.read(ctx()) / 60;
    return s;
}

void grownUpSettings::show_labels() {
    // The snapshot is taken before drawing, so that the next tick finds nothing changed and
    // doesn't draw again.
    shown_ = now();
    label(kioskLabel, std::string("Kiosk mode: ") + on_off(shown_.kiosk));
    label(kioskAdsLabel, std::string("Ads in kiosk: ") + on_off(shown_.kiosk_ads));
    faces(kioskSwitch, shown_.kiosk);
    faces(kioskAdsSwitch, shown_.kiosk_ads);
    if (muteLabel.is_set()) label(muteLabel, std::string("Mute: ") + on_off(shown_.muted));
    faces(muteSwitch, shown_.muted);
    // Runs to the shorter of the two lists. A limit of 15 lights index 2 alone, zero or less
    // lights index 0, and a stored value not among the choices, such as 25, lights none.
    if (limitChoices.is_set())
        for (int i = 0; i < limitChoices.length() && i < int(std::size(limit_choices)); ++i)
            show(limitChoices[i], limit_choices[i] == shown_.limit || (i == 0 && shown_.limit <= 0));
    // A corner without the games' switch has nothing to say about them.
    if (gamesLabel.is_set()) label(gamesLabel, std::string("Games: ") + on_off(settings::games.on(ctx())));
    faces(gamesSwitch, settings::games.on(ctx()));
    if (todayLabel.is_set())
        label(todayLabel,
              "Played today: " + std::to_string(shown_.today) + (shown_.today == 1 ? " minute" : " minutes"));
}

void grownUpSettings::tick() {
    if (now() != shown_) show_labels();
}

void grownUpSettings::toggle_kiosk() {
    flip(ctx(), settings::kiosk);
    show_labels();
}

void grownUpSettings::toggle_kiosk_ads() {
    flip(ctx(), settings::kiosk_ads);
    show_labels();
}

void grownUpSettings::toggle_muted() {
    flip(ctx(), settings::muted);
    show_labels();
}

void grownUpSettings::set_daily_minutes(float minutes) {
    // Exact comparison works because small whole numbers are exact as floats. Only listed values
    // are stored: 20 is written, while 25 or 20.5 falls through to the Stop below.
    for (int choice : limit_choices)
        if (float(choice) == minutes) {
            settings::dailyMinutes.write(ctx(), choice);
            show_labels();
            return;
        }
    throw Stop("no daily limit of " + shortest(minutes) + " minutes");
}

void grownUpSettings::toggle_games() {
    flip(ctx(), settings::games);
    // Read back after the flip, so the buttons and the book follow the stored value.
    bool on = settings::games.on(ctx());
    for (Controller* c : ctx().engine().find_all("findItGame")) static_cast<findItGame*>(c)->show_play_buttons(on);
    for (Controller* c : ctx().engine().find_all("stickerBook")) {
        if (on) c->node().show();
        else c->node().hide();
    }
    show_labels();
}

// Only the pages that hold a sticker are written.
void grownUpSettings::empty_sticker_book() {
    // Each page's count is a setting of its own: counts of 3, 0 and 5 take two writes.
    for (const StickerPage& page : sticker_pages())
        if (page.count->read(ctx()) != 0) page.count->write(ctx(), 0);
}

void grownUpSettings::register_class(ClassRegistry& classes) {
    classes.add(ClassBuilder<grownUpSettings>("grownUpSettings")
                    .field("kioskLabel", &grownUpSettings::kioskLabel)
                    .field("kioskAdsLabel", &grownUpSettings::kioskAdsLabel)
                    .field("kioskSwitch", &grownUpSettings::kioskSwitch)
                    .field("kioskAdsSwitch", &grownUpSettings::kioskAdsSwitch)
                    .field("muteLabel", &grownUpSettings::muteLabel)
                    .field("muteSwitch", &grownUpSettings::muteSwitch)
                    .field("limitChoices", &grownUpSettings::limitChoices)
                    .field("todayLabel", &grownUpSettings::todayLabel)
                    .op("toggle_kiosk", &grownUpSettings::toggle_kiosk)
                    .op("toggle_kiosk_ads", &grownUpSettings::toggle_kiosk_ads)
                    .op("toggle_muted", &grownUpSettings::toggle_muted)
                    .op("set_daily_minutes", &grownUpSettings::set_daily_minutes)
                    .field("gamesLabel", &grownUpSettings::gamesLabel)
                    .field("gamesSwitch", &grownUpSettings::gamesSwitch)
                    .op("toggle_games", &grownUpSettings::toggle_games)
                    .op("empty_sticker_book", &grownUpSettings::empty_sticker_book)
                    .build());
}

void register_grown_up_settings(ClassRegistry& classes) { grownUpSettings::register_class(classes); }

}  // namespace kc
