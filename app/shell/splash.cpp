#include "app/shell/shell.h"

namespace kc {

void register_splash(ClassRegistry&) {}

}  // namespace kc
