// The parents' corner's two switches: kiosk mode, and whether interstitial
// ads may appear while it is on. Each button flips its setting and its
// label says where the setting stands.
#pragma once

#include "platform/controller.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace kc {

class grownUpSettings : public Controller {
public:
    Ref<Node> kioskLabel;     // a text: "Kiosk mode: on" or "... off"
    Ref<Node> kioskAdsLabel;  // a text: "Ads in kiosk: on" or "... off"

    void start() override { show_labels(); }
    void toggle_kiosk();
    void toggle_kiosk_ads();

    static void register_class(ClassRegistry& classes);

private:
    void show_labels();
};

}  // namespace kc
