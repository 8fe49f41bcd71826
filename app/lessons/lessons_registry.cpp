#include "app/lessons/lessons.h"

namespace kc {

void register_lessons(ClassRegistry&) {}

}  // namespace kc
