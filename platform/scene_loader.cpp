#include "platform/scene_loader.h"

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/engine.h"
#include "platform/json_text.h"

namespace kc {

using nlohmann::json;

namespace {

// The loader reads on past a fault to report the others too, up to this many.
constexpr std::size_t kMaxErrors = 20;

// Thrown by fail(): the rest of the piece being read (a node's key, a
// controller, a reference) is skipped.
struct Skip {};
// Thrown at the last error reported.
struct Full {};

class Loader {
public:
    Loader(const std::string& name, const std::string& base_dir, Backend& backend,
           const ClassRegistry& classes, Context& ctx)
        : name_(name), backend_(backend), classes_(classes), ctx_(ctx) {
        out_.scene = std::make_unique<Scene>(backend);
        out_.scene->base_dir = base_dir;
    }

    LoadedScene run(const std::string& text) {
        json doc = read_json(text, name_);
        try {
            attempt([&] { read_top(doc); });
            for (auto& step : resolve_) attempt(step);
        } catch (const Full&) {
            errors_.push_back(name_ + ": stopped after " + std::to_string(kMaxErrors) + " errors");
        }
        if (!errors_.empty()) throw LoadError(errors_);
        return std::move(out_);
    }

private:
    // Reports a fault and reads on.
    void note(const std::string& where, const std::string& what) {
        errors_.push_back(name_ + ": " + (where.empty() ? "/" : where) + ": " + what);
        if (errors_.size() == kMaxErrors) throw Full{};
    }
    // Reports a fault and skips the rest of the piece that attempt() reads.
    [[noreturn]] void fail(const std::string& where, const std::string& what) {
        note(where, what);
        throw Skip{};
    }
    template <class F>
    void attempt(F&& read) {
        try {
            read();
        } catch (const Skip&) {
        }
    }

    static std::string type_name(const json& j) { return j.type_name(); }

    void expect_object(const json& j, const std::string& where, std::set<std::string> keys) {
        if (!j.is_object()) fail(where, "expected an object, found " + type_name(j));
        for (auto& [k, v] : j.items())
            if (!keys.count(k)) note(where + "/" + k, "unknown key \"" + k + "\"");
    }
    const std::string& string_at(const json& j, const std::string& where) {
        if (!j.is_string()) fail(where, "expected a string, found " + type_name(j));
        return j.get_ref<const std::string&>();
    }
    float number_at(const json& j, const std::string& where) {
        if (!j.is_number()) fail(where, "expected a number, found " + type_name(j));
        double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            fail(where, "number out of range");
        return static_cast<float>(d);
    }
    bool bool_at(const json& j, const std::string& where) {
        if (!j.is_boolean()) fail(where, "expected true or false, found " + type_name(j));
        return j.get<bool>();
    }
    std::int32_t int_at(const json& j, const std::string& where) {
        if (!j.is_number_integer()) fail(where, "expected an integer, found " + type_name(j));
        if (j.is_number_unsigned() ? j.get<std::uint64_t>() > INT32_MAX
                                   : (j.get<std::int64_t>() < INT32_MIN || j.get<std::int64_t>() > INT32_MAX))
            fail(where, "integer outside the 32-bit range");
        return static_cast<std::int32_t>(j.get<std::int64_t>());
    }
    Color color_at(const json& j, const std::string& where) {
        const std::string& s = string_at(j, where);
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') fail(where, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        std::uint8_t parts[4] = {0, 0, 0, 255};
        for (std::size_t i = 1, p = 0; i < s.size(); i += 2, ++p) {
            int hi = hex(s[i]), lo = hex(s[i + 1]);
            if (hi < 0 || lo < 0) fail(where, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
            parts[p] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        return Color{parts[0], parts[1], parts[2], parts[3]};
    }

    void read_top(const json& doc) {
        expect_object(doc, "", {"design", "camera", "pictures", "sounds", "nodes"});
        Scene& scene = *out_.scene;
        if (doc.contains("design")) attempt([&] {
            const json& d = doc["design"];
            expect_object(d, "/design", {"width", "height"});
            if (d.contains("width")) attempt([&] { scene.design.width = positive_int(d["width"], "/design/width"); });
            if (d.contains("height")) attempt([&] { scene.design.height = positive_int(d["height"], "/design/height"); });
        });
        if (doc.contains("camera")) attempt([&] {
            const json& c = doc["camera"];
            expect_object(c, "/camera", {"orthographic_size"});
            Camera cam;
            if (c.contains("orthographic_size"))
                cam.orthographic_size = number_at(c["orthographic_size"], "/camera/orthographic_size");
            scene.camera = cam;
        });
        attempt([&] { read_resources(doc, "pictures", scene.pictures); });
        attempt([&] { read_resources(doc, "sounds", scene.sounds); });
        Node& root = scene.root();
        root.rect = Rect{0, 0, float(scene.design.width), float(scene.design.height)};
        if (doc.contains("nodes")) read_children(doc["nodes"], "/nodes", root);
    }

    int positive_int(const json& j, const std::string& where) {
        int v = int_at(j, where);
        if (v <= 0) fail(where, "expected a positive integer");
        return v;
    }

    template <class R>
    void read_resources(const json& doc, const char* key, std::map<std::string, std::unique_ptr<R>>& into) {
        if (!doc.contains(key)) return;
        std::string where = std::string("/") + key;
        const json& j = doc[key];
        if (!j.is_object()) fail(where, "expected an object of name: file, found " + type_name(j));
        // Not a structured binding: clang before 16 cannot capture one.
        for (auto& item : j.items()) attempt([&] {
            const std::string& name = item.key();
            const std::string& f = string_at(item.value(), where + "/" + name);
            if (name.empty()) fail(where, "empty name");
            into[name] = std::make_unique<R>(name, f);
        });
    }

    void read_children(const json& list, const std::string& where, Node& parent) {
        attempt([&] { read_children_of(list, where, parent); });
    }
    void read_children_of(const json& list, const std::string& where, Node& parent) {
        if (!list.is_array()) fail(where, "expected an array of nodes, found " + type_name(list));
        std::set<std::string> names;
        for (std::size_t i = 0; i < list.size(); ++i) attempt([&] {
            std::string at = where + "/" + std::to_string(i);
            const json& n = list[i];
            expect_object(n, at, {"name", "shown", "rect", "color", "image", "text", "button", "slider",
                                  "scroll", "audio", "controllers", "children"});
            if (!n.contains("name")) fail(at, "missing \"name\"");
            const std::string& name = string_at(n["name"], at + "/name");
            if (name.empty() || name.find('/') != std::string::npos)
                fail(at + "/name", "a node name must be non-empty and hold no \"/\"");
            if (!names.insert(name).second) fail(at + "/name", "duplicate node name \"" + name + "\" under the same parent");
            Node& node = out_.scene->add_node(parent, name);
            read_node(n, at, node);
        });
    }

    // Each key of a node is read on its own: a fault in one leaves the others read.
    void read_node(const json& n, const std::string& at, Node& node) {
        node.rect = Rect{0, 0, node.parent()->rect.w, node.parent()->rect.h};
        auto key = [&](const char* name, auto read) {
            if (n.contains(name)) attempt([&] { read(n[name], at + "/" + name); });
        };
        key("shown", [&](const json& j, const std::string& w) { node.set_initial_shown(bool_at(j, w)); });
        key("rect", [&](const json& r, const std::string& w) {
            if (!r.is_array() || r.size() != 4) fail(w, "expected [x, y, width, height]");
            node.rect = Rect{number_at(r[0], w + "/0"), number_at(r[1], w + "/1"), number_at(r[2], w + "/2"),
                             number_at(r[3], w + "/3")};
        });
        key("color", [&](const json& j, const std::string& w) { node.color = color_at(j, w); });
        key("image", [&](const json& j, const std::string& w) { read_image(j, w, node); });
        key("text", [&](const json& j, const std::string& w) { read_text(j, w, node); });
        key("button", [&](const json& j, const std::string& w) {
            node.button = std::make_unique<Button>(node);
            read_binding(j, w, node.button->click, {"call", "target", "arg"});
        });
        key("slider", [&](const json& j, const std::string& w) { read_slider(j, w, node); });
        key("scroll", [&](const json& j, const std::string& w) { read_scroll(j, w, node); });
        key("audio", [&](const json& j, const std::string& w) { read_audio(j, w, node); });
        key("controllers", [&](const json& j, const std::string& w) { read_controllers(j, w, node); });
        key("children", [&](const json& j, const std::string& w) { read_children(j, w, node); });
    }

    Picture* picture_named(const json& j, const std::string& where) {
        const std::string& name = string_at(j, where);
        auto it = out_.scene->pictures.find(name);
        if (it == out_.scene->pictures.end()) fail(where, "unknown picture \"" + name + "\" (not in /pictures)");
        return it->second.get();
    }

    void read_image(const json& j, const std::string& at, Node& node) {
        node.image = std::make_unique<ImageWidget>(node);
        if (j.is_null()) return;
        if (j.is_string()) {
            node.image->set_initial(picture_named(j, at));
            return;
        }
        expect_object(j, at, {"picture", "preserve_aspect"});
        if (j.contains("picture") && !j["picture"].is_null())
            node.image->set_initial(picture_named(j["picture"], at + "/picture"));
        if (j.contains("preserve_aspect"))
            node.image->preserve_aspect = bool_at(j["preserve_aspect"], at + "/preserve_aspect");
    }

    void read_text(const json& j, const std::string& at, Node& node) {
        TextStyle style;
        if (j.is_string()) {
            style.value = j.get<std::string>();
        } else {
            expect_object(j, at, {"value", "size", "color", "font", "rtl", "align"});
            if (j.contains("value")) style.value = string_at(j["value"], at + "/value");
            if (j.contains("size")) style.size = number_at(j["size"], at + "/size");
            if (j.contains("color")) style.color = color_at(j["color"], at + "/color");
            if (j.contains("font")) {
                style.font = string_at(j["font"], at + "/font");
                if (style.font != "sans" && style.font != "urdu") fail(at + "/font", "expected \"sans\" or \"urdu\"");
            }
            if (j.contains("rtl")) style.rtl = bool_at(j["rtl"], at + "/rtl");
            if (j.contains("align")) {
                style.align = string_at(j["align"], at + "/align");
                if (style.align != "left" && style.align != "center" && style.align != "right")
                    fail(at + "/align", "expected \"left\", \"center\" or \"right\"");
            }
        }
        node.text = std::make_unique<TextWidget>(node, std::move(style));
    }

    void read_slider(const json& j, const std::string& at, Node& node) {
        expect_object(j, at, {"value", "min", "max", "changed"});
        node.slider = std::make_unique<Slider>(node);
        Slider& s = *node.slider;
        if (j.contains("min")) s.min = number_at(j["min"], at + "/min");
        if (j.contains("max")) s.max = number_at(j["max"], at + "/max");
        if (s.max < s.min) fail(at, "\"max\" is below \"min\"");
        if (j.contains("value")) s.set_initial(number_at(j["value"], at + "/value"));
        if (j.contains("changed")) read_binding(j["changed"], at + "/changed", s.changed, {"call", "target"});
    }

    void read_scroll(const json& j, const std::string& at, Node& node) {
        expect_object(j, at, {"x", "y", "content"});
        node.scroll = std::make_unique<ScrollView>(node);
        float x = j.contains("x") ? number_at(j["x"], at + "/x") : 0;
        float y = j.contains("y") ? number_at(j["y"], at + "/y") : 0;
        node.scroll->set_initial(x, y);
        if (j.contains("content")) {
            node.scroll->content = string_at(j["content"], at + "/content");
            ScrollView* view = node.scroll.get();
            resolve_.push_back([this, view, at] {
                if (!out_.scene->find(view->content)) fail(at + "/content", "no node at path \"" + view->content + "\"");
            });
        }
    }

    void read_audio(const json& j, const std::string& at, Node& node) {
        expect_object(j, at, {"clip", "loop", "volume"});
        node.audio = std::make_unique<AudioChannel>(node);
        AudioChannel& a = *node.audio;
        if (j.contains("clip") && !j["clip"].is_null()) {
            const std::string& name = string_at(j["clip"], at + "/clip");
            auto it = out_.scene->sounds.find(name);
            if (it == out_.scene->sounds.end()) fail(at + "/clip", "unknown sound \"" + name + "\" (not in /sounds)");
            a.clip = it->second.get();
        }
        if (j.contains("loop")) a.loop = bool_at(j["loop"], at + "/loop");
        if (j.contains("volume")) a.set_initial_volume(number_at(j["volume"], at + "/volume"));
    }

    // "call": "Class.operation", optional "target": node path (default: the
    // scene's one object of that class), optional "arg".
    void read_binding(const json& j, const std::string& at, Binding& binding, std::set<std::string> keys) {
        expect_object(j, at, keys);
        if (!j.contains("call")) fail(at, "missing \"call\" (\"Class.operation\")");
        std::string call = string_at(j["call"], at + "/call");
        ResolvedOp resolved = classes_.resolve(call);
        if (!resolved) fail(at + "/call", resolved.error);
        const ClassDef* def = resolved.cls;
        const std::string& cls = def->name;
        const OpDef& od = resolved.op();
        int index = resolved.index;
        binding.op = index;
        if (j.contains("arg")) {
            if (od.arg == ArgKind::text) binding.text = string_at(j["arg"], at + "/arg");
            else if (od.arg == ArgKind::number) binding.number = number_at(j["arg"], at + "/arg");
            else fail(at + "/arg", "\"" + call + "\" takes no argument");
        } else if (od.arg == ArgKind::text && keys.count("arg")) {
            fail(at, "\"" + call + "\" needs a text \"arg\"");
        }
        std::optional<std::string> target;
        if (j.contains("target")) target = string_at(j["target"], at + "/target");
        Binding* b = &binding;
        resolve_.push_back([this, b, def, target, at, cls] {
            std::vector<Controller*> found;
            for (auto& [c, d] : created_) {
                if (d != def) continue;
                if (target && c->node().path() != *target) continue;
                found.push_back(c);
            }
            if (found.empty())
                fail(at + (target ? "/target" : "/call"),
                     target ? "no \"" + cls + "\" controller on node \"" + *target + "\""
                            : "the scene has no \"" + cls + "\" controller");
            if (found.size() > 1)
                fail(at + "/call", "the scene has " + std::to_string(found.size()) + " \"" + cls +
                                       "\" controllers; say which with \"target\"");
            b->target = found.front();
        });
    }

    void read_controllers(const json& list, const std::string& where, Node& node) {
        if (!list.is_array()) fail(where, "expected an array of controllers, found " + type_name(list));
        for (std::size_t i = 0; i < list.size(); ++i) attempt([&] {
            std::string at = where + "/" + std::to_string(i);
            const json& c = list[i];
            expect_object(c, at, {"class", "fields"});
            if (!c.contains("class")) fail(at, "missing \"class\"");
            const std::string& cls = string_at(c["class"], at + "/class");
            const ClassDef* def = classes_.find(cls);
            if (!def) fail(at + "/class", "unknown class \"" + cls + "\"");
            auto controller = def->make();
            SceneLoader::attach(*controller, node, ctx_, *def);
            node.controllers.push_back(controller.get());
            Controller* raw = controller.get();
            created_.emplace_back(raw, def);
            out_.controllers.push_back(std::move(controller));

            json fields = c.contains("fields") ? c["fields"] : json::object();
            if (!fields.is_object()) fail(at + "/fields", "expected an object of field values");
            for (auto& [name, value] : fields.items())
                if (!def->field(name)) note(at + "/fields/" + name, "class \"" + cls + "\" has no field \"" + name + "\"");
            for (const FieldDef& f : def->fields) {
                std::string fat = at + "/fields/" + f.name;
                if (fields.contains(f.name)) {
                    json value = fields[f.name];
                    resolve_.push_back([this, raw, &f, value, fat] { f.set(*raw, resolve_field(f, value, fat)); });
                } else {
                    f.set(*raw, FieldValue{});
                }
            }
        });
    }

    template <class T>
    T* component_at(const json& j, const std::string& where, std::unique_ptr<T> Node::*member, const char* what) {
        if (j.is_null()) return nullptr;
        Node* node = node_at(j, where);
        if (!(node->*member)) fail(where, "node \"" + node->path() + "\" has no " + what);
        return (node->*member).get();
    }

    Node* node_at(const json& j, const std::string& where) {
        if (j.is_null()) return nullptr;
        const std::string& path = string_at(j, where);
        Node* node = out_.scene->find(path);
        if (!node || path.empty()) fail(where, "no node at path \"" + path + "\"");
        return node;
    }

    template <class T, class F>
    std::vector<T*> array_of(const json& j, const std::string& where, F one) {
        if (!j.is_array()) fail(where, "expected an array, found " + type_name(j));
        std::vector<T*> out;
        for (std::size_t i = 0; i < j.size(); ++i) out.push_back(one(j[i], where + "/" + std::to_string(i)));
        return out;
    }

    FieldValue resolve_field(const FieldDef& f, const json& v, const std::string& at) {
        auto node = [this](const json& j, const std::string& w) { return node_at(j, w); };
        auto picture = [this](const json& j, const std::string& w) -> Picture* {
            return j.is_null() ? nullptr : picture_named(j, w);
        };
        auto audio = [this](const json& j, const std::string& w) {
            return component_at(j, w, &Node::audio, "audio channel");
        };
        switch (f.kind) {
            case FieldKind::node: return node(v, at);
            case FieldKind::node_array: return array_of<Node>(v, at, node);
            case FieldKind::picture: return picture(v, at);
            case FieldKind::picture_array: return array_of<Picture>(v, at, picture);
            case FieldKind::image: return component_at(v, at, &Node::image, "image widget");
            case FieldKind::audio: return audio(v, at);
            case FieldKind::audio_array: return array_of<AudioChannel>(v, at, audio);
            case FieldKind::slider: return component_at(v, at, &Node::slider, "slider");
            case FieldKind::scroll_view: return component_at(v, at, &Node::scroll, "scroll view");
            case FieldKind::text: return string_at(v, at);
            case FieldKind::boolean: return bool_at(v, at);
            case FieldKind::integer: return int_at(v, at);
            case FieldKind::number: return number_at(v, at);
        }
        fail(at, "unsupported field kind");
    }

    std::string name_;
    Backend& backend_;
    const ClassRegistry& classes_;
    Context& ctx_;
    LoadedScene out_;
    std::vector<std::pair<Controller*, const ClassDef*>> created_;
    std::vector<std::function<void()>> resolve_;
    std::vector<std::string> errors_;
};

}  // namespace

LoadedScene SceneLoader::load(const std::string& text, const std::string& name, const std::string& base_dir,
                              Backend& backend, const ClassRegistry& classes, Context& ctx) {
    try {
        return Loader(name, base_dir, backend, classes, ctx).run(text);
    } catch (const LoadError&) {
        throw;
    } catch (const std::exception& e) {
        throw LoadError(name + ": " + e.what());
    }
}

}  // namespace kc
