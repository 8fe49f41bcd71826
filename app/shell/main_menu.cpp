#include "app/shell/shell.h"

namespace kc {

void register_main_menu(ClassRegistry&) {}

}  // namespace kc
