#include "app/ads/ads.h"

#include <memory>

#include "app/ads/admob_ads_manager.h"
#include "app/ads/stand_in_ad_sdk.h"

namespace kc {

void register_ads(ClassRegistry& classes) { admob_ads_manager::register_class(classes); }

void install_ads(Context& ctx) {
    StandInAdOptions options;
    // A scripted run has no one waiting for the network.
    if (ctx.backend().deterministic()) options.load_delay = std::chrono::milliseconds(0);
    ctx.put_service<AdSdk>(std::make_shared<StandInAdSdk>(ctx, options));
}

}  // namespace kc
