#include "app/shell/shell.h"

namespace kc {

void register_shell(ClassRegistry&) {}

}  // namespace kc
