// Reads a scene file (docs/scene-format.md) in two passes: first the whole
// tree, then every reference, so a path may name a node further down. The
// tree is read one top-level node at a time, as the text is parsed, so the
// whole parsed document is never held (unless "nodes" is not its last member).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/controller.h"
#include "platform/registry.h"
#include "platform/scene.h"

namespace kc {

struct LoadedScene {
    std::unique_ptr<Scene> scene;
    std::vector<std::unique_ptr<Controller>> controllers;  // in document order
};

class SceneLoader {
public:
    // Throws LoadError for any fault: one "NAME: /json/path: message" for
    // each fault of the file, up to 20.
    static LoadedScene load(const std::string& text, const std::string& name, const std::string& base_dir,
                            Backend& backend, const ClassRegistry& classes, Context& ctx);
    static void attach(Controller& controller, Node& node, Context& ctx, const ClassDef& def) {
        controller.node_ = &node;
        controller.ctx_ = &ctx;
        controller.def_ = &def;
    }
};

}  // namespace kc
