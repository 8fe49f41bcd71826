#include "platform/registry.h"

#include <stdexcept>

namespace kc {

const FieldDef* ClassDef::field(const std::string& n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

int ClassDef::op_index(const std::string& n) const {
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (ops[i].name == n) return static_cast<int>(i);
    return -1;
}

void ClassRegistry::add(ClassDef def) {
    if (find(def.name)) throw std::logic_error("controller class registered twice: " + def.name);
    classes_.push_back(std::make_unique<ClassDef>(std::move(def)));
}

const ClassDef* ClassRegistry::find(const std::string& name) const {
    for (const auto& c : classes_)
        if (c->name == name) return c.get();
    return nullptr;
}

void ClassRegistry::restart_all() const {
    for (const auto& c : classes_) c->restart();
}

void ClassRegistry::run_hook(const std::string& name) const {
    for (const auto& c : classes_) {
        auto it = c->hooks.find(name);
        if (it != c->hooks.end()) it->second();
    }
}

}  // namespace kc
