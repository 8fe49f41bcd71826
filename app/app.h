// The app as the engine sees it: its controller classes and the services
// it installs at each program start.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/registry.h"

namespace kc {

// Every controller class of the app, registered once.
const ClassRegistry& app_classes();
// Installs the app's services (the ad SDK) into a new program's context.
void install_app_services(Context& ctx);
// The lesson table as JSON: every level, the lesson it carries with its
// statics and profile, and the menu's fields in declaration order. The scene
// generator (tools/make_scene.py) builds the lesson screens from it.
std::string dump_lessons();

}  // namespace kc
