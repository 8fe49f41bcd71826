#include "app/shell/grown_up_settings.h"

#include "app/shell/shell.h"
#include "platform/settings_keys.h"

namespace kc {

namespace {

bool on(const Context& ctx, const char* key) { return ctx.pref_int(key, 0) == 1; }

void label(const Ref<Node>& node, const std::string& text) {
    Node& n = *node;
    if (!n.text) throw Stop(n.path() + " has no text");
    n.text->set(text);
}

}  // namespace

void grownUpSettings::show_labels() {
    label(kioskLabel, std::string("Kiosk mode: ") + (on(ctx(), kKioskKey) ? "on" : "off"));
    label(kioskAdsLabel, std::string("Ads in kiosk: ") + (on(ctx(), kKioskAdsKey) ? "on" : "off"));
}

void grownUpSettings::toggle_kiosk() {
    ctx().set_pref_int(kKioskKey, on(ctx(), kKioskKey) ? 0 : 1);
    show_labels();
}

void grownUpSettings::toggle_kiosk_ads() {
    ctx().set_pref_int(kKioskAdsKey, on(ctx(), kKioskAdsKey) ? 0 : 1);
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
