// The ad manager (placeholder until it is built: the interface its callers use).
#pragma once

#include "platform/controller.h"
#include "platform/ref.h"

namespace kc {

class admob_ads_manager : public Controller {
public:
    // The single manager; using it while empty stops the caller's operation.
    static inline Ref<admob_ads_manager> Instance{nullptr, "admob_ads_manager.Instance"};
    void ShowInterstitial() {}
};

}  // namespace kc
