#pragma once

#include "platform/registry.h"

namespace kc {

void register_shell(ClassRegistry& classes);

}  // namespace kc
