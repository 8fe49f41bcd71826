#include "app/shell/grown_up_settings.h"

#include <iterator>

#include "app/shell/shell.h"
#include "platform/format.h"
#include "platform/settings.h"

namespace kc {

namespace {

void flip(Context& ctx, const settings::Setting<int>& setting) { setting.write(ctx, setting.on(ctx) ? 0 : 1); }

const char* on_off(bool on) { return on ? "on" : "off"; }

void label(const Ref<Node>& node, const std::string& text) {
    Node& n = *node;
    if (!n.text) throw Stop(n.path() + " has no text");
    n.text->set(text);
}

void show(Node& node, bool shown) {
    if (node.shown() != shown) shown ? node.show() : node.hide();
}

void faces(const RefArray<Node>& faces, bool on) {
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
    s.today = settings::playedSeconds.read(ctx()) / 60;
    return s;
}

void grownUpSettings::show_labels() {
    shown_ = now();
    label(kioskLabel, std::string("Kiosk mode: ") + on_off(shown_.kiosk));
    label(kioskAdsLabel, std::string("Ads in kiosk: ") + on_off(shown_.kiosk_ads));
    faces(kioskSwitch, shown_.kiosk);
    faces(kioskAdsSwitch, shown_.kiosk_ads);
    if (muteLabel.is_set()) label(muteLabel, std::string("Mute: ") + on_off(shown_.muted));
    faces(muteSwitch, shown_.muted);
    if (limitChoices.is_set())
        for (int i = 0; i < limitChoices.length() && i < int(std::size(limit_choices)); ++i)
            show(limitChoices[i], limit_choices[i] == shown_.limit || (i == 0 && shown_.limit <= 0));
    if (todayLabel.is_set())
        label(todayLabel, "Played today: " + std::to_string(shown_.today) + (shown_.today == 1 ? " minute" : " minutes"));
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
    for (int choice : limit_choices)
        if (float(choice) == minutes) {
            settings::dailyMinutes.write(ctx(), choice);
            show_labels();
            return;
        }
    throw Stop("no daily limit of " + shortest(minutes) + " minutes");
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
                    .build());
}

void register_grown_up_settings(ClassRegistry& classes) { grownUpSettings::register_class(classes); }

}  // namespace kc
