#pragma once

#include "platform/context.h"
#include "platform/registry.h"

namespace kc {

void register_ads(ClassRegistry& classes);
// Puts the ad SDK the app ships with into a new program's context.
void install_ads(Context& ctx);

}  // namespace kc
