#include "app/lessons/lessons.h"

namespace kc {

void register_lessons(ClassRegistry& classes) {
    register_carousel_lessons(classes);
    register_letter_board(classes);
}

}  // namespace kc
