#include "app/lessons/lessons.h"

namespace kc {

void register_carousel_lessons(ClassRegistry&) {}

}  // namespace kc
