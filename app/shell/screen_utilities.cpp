#include "app/shell/shell.h"

namespace kc {

void register_screen_utilities(ClassRegistry&) {}

}  // namespace kc
