#include "app/ads/ads.h"

namespace kc {

void register_ads(ClassRegistry&) {}
void install_ads(Context&) {}

}  // namespace kc
