#include "platform/registry.h"

#include <stdexcept>

namespace kc {

const char* field_kind_name(FieldKind kind) {
    switch (kind) {
        case FieldKind::node: return "node path";
        case FieldKind::node_array: return "array of node paths";
        case FieldKind::picture: return "picture name";
        case FieldKind::picture_array: return "array of picture names";
        case FieldKind::image: return "path of a node with an image";
        case FieldKind::audio: return "path of a node with audio";
        case FieldKind::audio_array: return "array of paths of nodes with audio";
        case FieldKind::slider: return "path of a node with a slider";
        case FieldKind::scroll_view: return "path of a node with a scroll view";
        case FieldKind::text: return "text";
        case FieldKind::boolean: return "true or false";
        case FieldKind::integer: return "integer";
        case FieldKind::number: return "number";
    }
    return "value";
}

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

}  // namespace kc
