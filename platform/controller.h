// Base of every controller. The engine calls the creation step when it
// creates the object, the screen-start step on the first frame its node is
// active, and the tick on every frame while the node is active. All on the
// main thread.
#pragma once

#include <memory>

#include "platform/context.h"
#include "platform/scene.h"

namespace kc {

struct ClassDef;

class Controller {
public:
    virtual ~Controller() = default;
    virtual void create() {}
    virtual void start() {}
    virtual void tick() {}

    Node& node() const { return *node_; }
    Context& ctx() const { return *ctx_; }
    const ClassDef& def() const { return *def_; }
    bool alive() const { return node_ && node_->alive(); }
    // Expires when the controller's node is destroyed or the program ends:
    // callbacks from other threads check it before they touch the object.
    std::weak_ptr<void> lifetime() const { return life_; }

private:
    friend class Engine;
    friend class SceneLoader;
    Node* node_ = nullptr;
    Context* ctx_ = nullptr;
    const ClassDef* def_ = nullptr;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    bool started_ = false;
};

}  // namespace kc
