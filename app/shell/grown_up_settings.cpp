#include "app/shell/grown_up_settings.h"

#include "app/shell/shell.h"
#include "platform/settings.h"

namespace kc {

namespace {

void flip(Context& ctx, const settings::Setting<int>& setting) { setting.write(ctx, setting.on(ctx) ? 0 : 1); }

const char* on_off(const Context& ctx, const settings::Setting<int>& setting) {
    return setting.on(ctx) ? "on" : "off";
}

void label(const Ref<Node>& node, const std::string& text) {
    Node& n = *node;
    if (!n.text) throw Stop(n.path() + " has no text");
    n.text->set(text);
}

}  // namespace

void grownUpSettings::show_labels() {
    label(kioskLabel, std::string("Kiosk mode: ") + on_off(ctx(), settings::kiosk));
    label(kioskAdsLabel, std::string("Ads in kiosk: ") + on_off(ctx(), settings::kiosk_ads));
}

void grownUpSettings::toggle_kiosk() {
    flip(ctx(), settings::kiosk);
    show_labels();
}

void grownUpSettings::toggle_kiosk_ads() {
    flip(ctx(), settings::kiosk_ads);
    show_labels();
}

void grownUpSettings::register_class(ClassRegistry& classes) {
    classes.add(ClassBuilder<grownUpSettings>("grownUpSettings")
                    .field("kioskLabel", &grownUpSettings::kioskLabel)
                    .field("kioskAdsLabel", &grownUpSettings::kioskAdsLabel)
                    .op("toggle_kiosk", &grownUpSettings::toggle_kiosk)
                    .op("toggle_kiosk_ads", &grownUpSettings::toggle_kiosk_ads)
                    .build());
}

void register_grown_up_settings(ClassRegistry& classes) { grownUpSettings::register_class(classes); }

}  // namespace kc
