// The app as the engine sees it: its controller classes and the services
// it installs at each program start.
#pragma once

#include "platform/engine.h"
#include "platform/registry.h"

namespace kc {

// Every controller class of the app, registered once.
const ClassRegistry& app_classes();
// Installs the app's services (the ad SDK) into a new program's context.
void install_app_services(Context& ctx);

}  // namespace kc
