#pragma once

#include "platform/registry.h"

namespace kc {

void register_lessons(ClassRegistry& classes);

}  // namespace kc
