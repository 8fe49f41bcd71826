#include "app/lessons/lessons.h"

namespace kc {

void register_letter_board(ClassRegistry&) {}

}  // namespace kc
