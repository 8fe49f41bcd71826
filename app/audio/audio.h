/*
 * Declares the hook through which app_classes() adds the volume controllers to its registry.
 */
#pragma once

#include "platform/registry.h"

namespace kc {

void register_audio(ClassRegistry& classes);

}  // namespace kc
