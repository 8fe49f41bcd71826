/*
 * Looks up controller classes and their operations by name, scanning in registration order.
 * Definitions enter through add; resolve splits a call name and reports failure in its result
 * instead of throwing. Restarts and hooks walk the same list, so registration order is also run
 * order.
 */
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
    // Each definition has its own heap allocation, so pointers from find and resolve stay valid
    // when the vector grows.
    classes_.push_back(std::make_unique<ClassDef>(std::move(def)));
}

const ClassDef* ClassRegistry::find(const std::string& name) const {
    for (const auto& c : classes_)
        if (c->name == name) return c.get();
    return nullptr;
}

ResolvedOp ClassRegistry::resolve(const std::string& call, const std::string& form) const {
    ResolvedOp out;
    auto dot = call.find('.');
    // The first dot splits: "A.b.c" gives class "A" and operation "b.c", while "A", ".b" and "A."
    // are refused.
    if (dot == std::string::npos || dot == 0 || dot + 1 == call.size()) {
        out.error = "expected " + form + ", found \"" + call + "\"";
        return out;
    }
    std::string cls = call.substr(0, dot), op = call.substr(dot + 1);
    out.cls = find(cls);
    if (!out.cls) {
        out.error = "unknown class \"" + cls + "\"";
        return out;
    }
    out.index = out.cls->op_index(op);
    if (out.index < 0) out.error = "class \"" + cls + "\" has no operation \"" + op + "\"";
    return out;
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
