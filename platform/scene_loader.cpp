/*
 * Turns a scene's JSON text into a LoadedScene, or throws a LoadError listing the faults found.
 * Loader::run first reads the head and then the nodes, building widgets and controllers on the
 * way; afterwards it runs the steps queued in resolve_, which look up nodes and controllers once
 * the whole tree exists. Reading goes node by node if the layout allows it, otherwise the state is
 * reset and the whole document is read. A fault ends just the piece around it: fail() throws Skip
 * and the nearest attempt() catches it.
 */
#include "platform/scene_loader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_map>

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

// A JSON path, spelt out only when a message or a later step needs it: the
// document, a member or an element of the value at another Where (which
// must outlive it), or a path already spelt.
class Where {
public:
    Where() = default;
    explicit Where(const std::string& spelt) : spelt_(&spelt) {}
    Where operator/(std::string_view key) const { return Where(this, key, 0); }
    Where operator/(std::size_t index) const { return Where(this, {}, index + 1); }

    std::string str() const {
        std::string out;
        spell(out);
        return out;
    }

private:
    Where(const Where* up, std::string_view key, std::size_t index) : up_(up), key_(key), index_(index) {}
    // Goes up to the start before adding its own part, so the parts come out in reading order, as
    // in "/nodes/0/rect". The document itself adds nothing, which is why note() shows an empty
    // path as "/".
    void spell(std::string& out) const {
        if (spelt_) {
            out += *spelt_;
        } else if (up_) {
            up_->spell(out);
            out += '/';
            if (index_) out += std::to_string(index_ - 1);
            else out += key_;
        }
    }
    const Where* up_ = nullptr;
    const std::string* spelt_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;  // an element's index + 1; 0 for a member
};

// The members of an object whose keys a reader knows, found in one pass.
class Members {
public:
    void add(std::string_view key, const json& value) { found_[count_++] = {key, &value}; }
    // Null means that the key is absent. A key whose value is null gives a pointer to that null
    // instead; read_audio, for one, takes both as no clip.
    const json* get(std::string_view key) const {
        for (std::size_t i = 0; i < count_; ++i)
            if (found_[i].first == key) return found_[i].second;
        return nullptr;
    }

    static constexpr std::size_t kMaxKeys = 12;

private:
    std::array<std::pair<std::string_view, const json*>, kMaxKeys> found_;
    std::size_t count_ = 0;
};

using Keys = std::initializer_list<std::string_view>;

class Loader {
public:
    Loader(const std::string& name, const std::string& base_dir, Backend& backend, const ClassRegistry& classes,
           Context& ctx)
        : name_(name), base_dir_(base_dir), backend_(backend), classes_(classes), ctx_(ctx) {
        start_over();
    }

    LoadedScene run(const std::string& text) {
        try {
            if (!read_in_pieces(text)) {
                start_over();
                json doc = read_json(text, name_);
                attempt([&] { read_top(doc); });
            }
            // A step must not add to resolve_, as that could invalidate this loop. The steps also
            // run when reading found faults, so bad references are reported in the same go.
            for (auto& step : resolve_) attempt(step);
        } catch (const Full&) {
            // This message comes on top of the limit: 20 faults give a list of 21.
            errors_.push_back(name_ + ": stopped after " + std::to_string(kMaxErrors) + " errors");
        }
        if (!errors_.empty()) throw LoadError(errors_);
        // Nodes, widgets and controllers are held through pointers, so moving the result leaves
        // them at their addresses and the raw pointers in bindings and fields stay good.
        return std::move(out_);
    }

private:
    // Reads the file's top-level nodes one at a time, as each is parsed,
    // never holding the whole document. False when the file is not
    // {..., "nodes": [...]} with "nodes" last: nothing is kept then.
    bool read_in_pieces(const std::string& text) {
        bool full = false;  // the last error to report has been; the parse goes on to its end
        // Keeps Full from leaving a callback. The parse tells only at its end whether the pieces
        // may be kept, so until then later pieces are passed over.
        auto unless_full = [&](auto read) {
            if (full) return;
            try {
                attempt(read);
            } catch (const Full&) {
                full = true;
            }
        };
        const Where top;
        const Where nodes = top / "nodes";
        bool in_pieces = read_json_in_pieces(
            text, name_, "nodes", [&](const json& head) { unless_full([&] { read_head(head); }); },
            [&](const json& node, std::size_t i) {
                unless_full([&] { read_child(node, nodes / i, out_.scene->root()); });
            });
        // Tested before `full`: faults from an abandoned attempt do not count, since run then
        // reads the whole text again.
        if (!in_pieces) return false;
        if (full) throw Full{};
        return true;
    }
    void start_over() {
        out_ = LoadedScene{};
        out_.scene = std::make_unique<Scene>(backend_);
        out_.scene->base_dir = base_dir_;
        // These hold raw pointers into the result just dropped, so they have to be emptied with
        // it. The errors go too, or a second reading would report the same faults twice.
        of_class_.clear();
        resolve_.clear();
        errors_.clear();
    }

    // Reports a fault and reads on.
    void note(const std::string& where, const std::string& what) {
        errors_.push_back(name_ + ": " + (where.empty() ? "/" : where) + ": " + what);
        // The last fault is stored before the throw, so it is still reported. Full passes through
        // attempt(), which catches Skip alone, and so ends the reading at any depth.
        if (errors_.size() == kMaxErrors) throw Full{};
    }
    void note(const Where& where, const std::string& what) { note(where.str(), what); }
    // Reports a fault and skips the rest of the piece that attempt() reads.
    template <class W>
    [[noreturn]] void fail(const W& where, const std::string& what) {
        note(where, what);
        throw Skip{};
    }
    // Runs one piece of reading and swallows the Skip that ends it, so what follows the call is
    // still read. What the piece had already stored stays, but run throws once a fault is on
    // record, so no half-read scene is returned.
    template <class F>
    void attempt(F&& read) {
        try {
            read();
        } catch (const Skip&) {}
    }

    static std::string type_name(const json& j) { return j.type_name(); }

    // Every key of `j` must be one of `keys`; each other key is a fault,
    // reported in the object's own (sorted) key order.
    Members members(const json& j, const Where& where, Keys keys) {
        if (!j.is_object()) fail(where, "expected an object, found " + type_name(j));
        // The result holds views of the keys and pointers to the values, so `j` must outlive it.
        // An unknown key is only noted, and the known ones are still read.
        Members found;
        for (auto& [k, v] : j.items()) {
            if (std::find(keys.begin(), keys.end(), std::string_view(k)) != keys.end()) found.add(k, v);
            else note(where / k, "unknown key \"" + k + "\"");
        }
        return found;
    }
    const std::string& string_at(const json& j, const Where& where) {
        if (!j.is_string()) fail(where, "expected a string, found " + type_name(j));
        return j.get_ref<const std::string&>();
    }
    float number_at(const json& j, const Where& where) {
        if (!j.is_number()) fail(where, "expected a number, found " + type_name(j));
        double d = j.get<double>();
        // Checked as a double before the cast: a value such as 1e39 is beyond what a float can
        // hold, and converting it would be undefined.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) fail(where, "number out of range");
        return static_cast<float>(d);
    }
    bool bool_at(const json& j, const Where& where) {
        if (!j.is_boolean()) fail(where, "expected true or false, found " + type_name(j));
        return j.get<bool>();
    }
    std::int32_t int_at(const json& j, const Where& where) {
        if (!j.is_number_integer()) fail(where, "expected an integer, found " + type_name(j));
        // The parser keeps integers without a minus sign as unsigned, so they are compared as
        // unsigned. Read as signed 64-bit, 18446744073709551615 would become -1 and pass.
        // 2147483647 is the largest value taken.
        if (j.is_number_unsigned() ? j.get<std::uint64_t>() > INT32_MAX
                                   : (j.get<std::int64_t>() < INT32_MIN || j.get<std::int64_t>() > INT32_MAX))
            fail(where, "integer outside the 32-bit range");
        return static_cast<std::int32_t>(j.get<std::int64_t>());
    }
    Color color_at(const json& j, const Where& where) {
        const std::string& s = string_at(j, where);
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // The size is tested first, so s[0] is not looked at in an empty string. It also fixes the
        // digits at three or four pairs, as many as parts[] has room for.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            fail(where, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        // Opaque unless a fourth pair says otherwise: "#ff8000" fills in 255, 128 and 0 and keeps
        // the 255, while "#ff800040" ends in 64.
        std::uint8_t parts[4] = {0, 0, 0, 255};
        for (std::size_t i = 1, p = 0; i < s.size(); i += 2, ++p) {
            int hi = hex(s[i]), lo = hex(s[i + 1]);
            if (hi < 0 || lo < 0) fail(where, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
            parts[p] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        return Color{parts[0], parts[1], parts[2], parts[3]};
    }

    void read_top(const json& doc) {
        read_head(doc);
        if (auto nodes = doc.find("nodes"); nodes != doc.end())
            read_children(*nodes, Where() / "nodes", out_.scene->root());
    }

    // All of the top level but its nodes, which come after it.
    void read_head(const json& doc) {
        // The head has to be read before any node: read_image and read_audio look names up in the
        // picture and sound tables at once, and a node without a rect takes its size from its
        // parent, in the end from the root.
        const Where top;
        Members m = members(doc, top, {"design", "camera", "pictures", "sounds", "nodes"});
        Scene& scene = *out_.scene;
        if (const json* d = m.get("design"))
            attempt([&] {
                const Where at = top / "design";
                Members dm = members(*d, at, {"width", "height"});
                if (const json* w = dm.get("width"))
                    attempt([&] { scene.design.width = positive_int(*w, at / "width"); });
                if (const json* h = dm.get("height"))
                    attempt([&] { scene.design.height = positive_int(*h, at / "height"); });
            });
        if (const json* c = m.get("camera"))
            attempt([&] {
                const Where at = top / "camera";
                Members cm = members(*c, at, {"orthographic_size"});
                // Filled in aside and stored last, so a camera with a bad size is not set, while
                // an empty object gives one with the default size.
                Camera cam;
                if (const json* size = cm.get("orthographic_size"))
                    cam.orthographic_size = number_at(*size, at / "orthographic_size");
                scene.camera = cam;
            });
        attempt([&] { read_resources(m.get("pictures"), top / "pictures", scene.pictures); });
        attempt([&] { read_resources(m.get("sounds"), top / "sounds", scene.sounds); });
        // The root covers the whole design area, 1280 by 720 when the file gives no size.
        Node& root = scene.root();
        root.rect = Rect{0, 0, float(scene.design.width), float(scene.design.height)};
    }

    int positive_int(const json& j, const Where& where) {
        int v = int_at(j, where);
        if (v <= 0) fail(where, "expected a positive integer");
        return v;
    }

    template <class R>
    void read_resources(const json* j, const Where& where, std::map<std::string, std::unique_ptr<R>>& into) {
        if (!j) return;
        if (!j->is_object()) fail(where, "expected an object of name: file, found " + type_name(*j));
        // Not a structured binding: clang before 16 cannot capture one.
        for (auto& item : j->items())
            attempt([&] {
                const std::string& name = item.key();
                const std::string& f = string_at(item.value(), where / name);
                if (name.empty()) fail(where, "empty name");
                into.insert_or_assign(name, std::make_unique<R>(name, f));
            });
    }

    void read_children(const json& list, const Where& where, Node& parent) {
        attempt([&] { read_children_of(list, where, parent); });
    }
    void read_children_of(const json& list, const Where& where, Node& parent) {
        if (!list.is_array()) fail(where, "expected an array of nodes, found " + type_name(list));
        // One attempt for each node, so a bad node costs itself and what is under it, not its
        // siblings.
        for (std::size_t i = 0; i < list.size(); ++i) attempt([&] { read_child(list[i], where / i, parent); });
    }
    void read_child(const json& n, const Where& at, Node& parent) {
        Members m = members(n, at,
                            {"name", "shown", "rect", "color", "touch", "image", "text", "button", "slider", "scroll",
                             "audio", "controllers", "children"});
        const json* name_value = m.get("name");
        // Without a usable name there is no path to file the node under, so the whole node is
        // skipped, its children included.
        if (!name_value) fail(at, "missing \"name\"");
        const std::string& name = string_at(*name_value, at / "name");
        // Paths join names with "/", so a child of the root named "a/b" would have the same path
        // as a "b" under "a".
        if (name.empty() || name.find('/') != std::string::npos)
            fail(at / "name", "a node name must be non-empty and hold no \"/\"");
        Node* node = out_.scene->add_node(parent, name);
        if (!node) fail(at / "name", "duplicate node name \"" + name + "\" under the same parent");
        read_node(m, at, *node);
    }

    // Each key of a node is read on its own: a fault in one leaves the others read.
    void read_node(const Members& m, const Where& at, Node& node) {
        // With no rect of its own a node fills its parent: in a panel of 300 by 200 it gets 0, 0,
        // 300, 200. This also stands when "rect" is faulty, because the new one is assigned only
        // after all four numbers have been read.
        node.rect = Rect{0, 0, node.parent()->rect.w, node.parent()->rect.h};
        // The calls below fix the order, whatever order the file has. "children" must come after
        // "rect", or children without a rect would copy this node's size too early.
        auto key = [&](const char* name, auto read) {
            if (const json* j = m.get(name)) attempt([&] { read(*j, at / name); });
        };
        key("shown", [&](const json& j, const Where& w) { node.set_initial_shown(bool_at(j, w)); });
        key("rect", [&](const json& r, const Where& w) {
            if (!r.is_array() || r.size() != 4) fail(w, "expected [x, y, width, height]");
            node.rect =
                Rect{number_at(r[0], w / 0), number_at(r[1], w / 1), number_at(r[2], w / 2), number_at(r[3], w / 3)};
        });
        key("color", [&](const json& j, const Where& w) { node.color = color_at(j, w); });
        key("touch", [&](const json& j, const Where& w) { node.touch = bool_at(j, w); });
        key("image", [&](const json& j, const Where& w) { read_image(j, w, node); });
        key("text", [&](const json& j, const Where& w) { read_text(j, w, node); });
        key("button", [&](const json& j, const Where& w) {
            // Created before its binding is read, since the step that read_binding queues keeps
            // the address of `click`.
            node.button = std::make_unique<Button>(node);
            read_binding(j, w, node.button->click, true);
        });
        key("slider", [&](const json& j, const Where& w) { read_slider(j, w, node); });
        key("scroll", [&](const json& j, const Where& w) { read_scroll(j, w, node); });
        key("audio", [&](const json& j, const Where& w) { read_audio(j, w, node); });
        key("controllers", [&](const json& j, const Where& w) { read_controllers(j, w, node); });
        key("children", [&](const json& j, const Where& w) { read_children(j, w, node); });
    }

    Picture* picture_named(const json& j, const Where& where) {
        const std::string& name = string_at(j, where);
        auto it = out_.scene->pictures.find(name);
        if (it == out_.scene->pictures.end()) fail(where, "unknown picture \"" + name + "\" (not in /pictures)");
        return it->second.get();
    }

    void read_image(const json& j, const Where& at, Node& node) {
        node.image = std::make_unique<ImageWidget>(node);
        // A null gives a widget with no picture yet, where a missing key gives no widget at all.
        if (j.is_null()) return;
        if (j.is_string()) {
            node.image->set_initial(picture_named(j, at));
            return;
        }
        Members m = members(j, at, {"picture", "preserve_aspect"});
        if (const json* p = m.get("picture"); p && !p->is_null())
            node.image->set_initial(picture_named(*p, at / "picture"));
        if (const json* p = m.get("preserve_aspect")) node.image->preserve_aspect = bool_at(*p, at / "preserve_aspect");
    }

    void read_text(const json& j, const Where& at, Node& node) {
        TextStyle style;
        if (j.is_string()) {
            style.value = j.get_ref<const std::string&>();
        } else {
            Members m = members(j, at, {"value", "size", "color", "font", "rtl", "align"});
            if (const json* v = m.get("value")) style.value = string_at(*v, at / "value");
            if (const json* v = m.get("size")) style.size = number_at(*v, at / "size");
            if (const json* v = m.get("color")) style.color = color_at(*v, at / "color");
            if (const json* v = m.get("font")) {
                style.font = string_at(*v, at / "font");
                if (style.font != "sans" && style.font != "urdu") fail(at / "font", "expected \"sans\" or \"urdu\"");
            }
            if (const json* v = m.get("rtl")) style.rtl = bool_at(*v, at / "rtl");
            if (const json* v = m.get("align")) {
                style.align = string_at(*v, at / "align");
                if (style.align != "left" && style.align != "center" && style.align != "right")
                    fail(at / "align", "expected \"left\", \"center\" or \"right\"");
            }
        }
        node.text = std::make_unique<TextWidget>(node, std::move(style));
    }

    void read_slider(const json& j, const Where& at, Node& node) {
        Members m = members(j, at, {"value", "min", "max", "changed"});
        node.slider = std::make_unique<Slider>(node);
        Slider& s = *node.slider;
        if (const json* v = m.get("min")) s.min = number_at(*v, at / "min");
        if (const json* v = m.get("max")) s.max = number_at(*v, at / "max");
        // Compared once both are settled, so one given alone is held against the other's default:
        // a "min" of 2 by itself fails against the maximum of 1.
        if (s.max < s.min) fail(at, "\"max\" is below \"min\"");
        if (const json* v = m.get("value")) s.set_initial(number_at(*v, at / "value"));
        if (const json* v = m.get("changed")) read_binding(*v, at / "changed", s.changed, false);
    }

    void read_scroll(const json& j, const Where& at, Node& node) {
        Members m = members(j, at, {"x", "y", "content"});
        node.scroll = std::make_unique<ScrollView>(node);
        const json* x = m.get("x");
        const json* y = m.get("y");
        node.scroll->set_initial(x ? number_at(*x, at / "x") : 0, y ? number_at(*y, at / "y") : 0);
        if (const json* content = m.get("content")) {
            node.scroll->content = string_at(*content, at / "content");
            ScrollView* view = node.scroll.get();
            // The content may be a node read later, such as a child of this one, so the check
            // waits. The path is spelt out now because the chain of Where objects is on the stack
            // and gone by then.
            resolve_.push_back([this, view, where = (at / "content").str()] {
                if (!out_.scene->find(view->content)) fail(where, "no node at path \"" + view->content + "\"");
            });
        }
    }

    void read_audio(const json& j, const Where& at, Node& node) {
        Members m = members(j, at, {"clip", "loop", "volume"});
        node.audio = std::make_unique<AudioChannel>(node);
        AudioChannel& a = *node.audio;
        if (const json* clip = m.get("clip"); clip && !clip->is_null()) {
            const std::string& name = string_at(*clip, at / "clip");
            auto it = out_.scene->sounds.find(name);
            if (it == out_.scene->sounds.end()) fail(at / "clip", "unknown sound \"" + name + "\" (not in /sounds)");
            a.clip = it->second.get();
        }
        if (const json* v = m.get("loop")) a.loop = bool_at(*v, at / "loop");
        if (const json* v = m.get("volume")) a.set_initial_volume(number_at(*v, at / "volume"));
    }

    // "call": "Class.operation", optional "target": node path (default: the
    // scene's one object of that class), optional "arg" where `with_arg`.
    void read_binding(const json& j, const Where& at, Binding& binding, bool with_arg) {
        Members m = members(j, at, with_arg ? Keys{"call", "target", "arg"} : Keys{"call", "target"});
        const json* call_value = m.get("call");
        if (!call_value) fail(at, "missing \"call\" (\"Class.operation\")");
        const std::string& call = string_at(*call_value, at / "call");
        ResolvedOp resolved = classes_.resolve(call);
        if (!resolved) fail(at / "call", resolved.error);
        const ClassDef* def = resolved.cls;
        const OpDef& od = resolved.op();
        binding.op = resolved.index;
        // The argument must be of the kind the operation takes. A number may be left out, and
        // binding.number then stays empty; a text may not, where the binding allows an "arg".
        if (const json* arg = m.get("arg")) {
            if (od.arg == ArgKind::text) binding.text = string_at(*arg, at / "arg");
            else if (od.arg == ArgKind::number) binding.number = number_at(*arg, at / "arg");
            else fail(at / "arg", "\"" + call + "\" takes no argument");
        } else if (od.arg == ArgKind::text && with_arg) {
            fail(at, "\"" + call + "\" needs a text \"arg\"");
        }
        std::optional<std::string> target;
        if (const json* t = m.get("target")) target = string_at(*t, at / "target");
        Binding* b = &binding;
        // The target may be a controller further down the file, so the choice waits for the whole
        // tree. The binding sits in a Button or Slider on the heap, so its address stays good; the
        // class definition must stay in place until run is done.
        resolve_.push_back([this, b, def, target, at = at.str()] {
            const std::string& cls = def->name;
            Controller* only = nullptr;
            std::size_t found = 0;
            // With controllers of this class on "menu" and "game" and "game" as the target, the
            // first is passed over and `found` ends at 1. With no target both count, and the call
            // is refused as ambiguous.
            for (Controller* c : of_class_[def]) {
                if (target && c->node().path() != *target) continue;
                if (!found++) only = c;
            }
            if (!found)
                fail(at + (target ? "/target" : "/call"),
                     target ? "no \"" + cls + "\" controller on node \"" + *target + "\""
                            : "the scene has no \"" + cls + "\" controller");
            if (found > 1)
                fail(at + "/call", "the scene has " + std::to_string(found) + " \"" + cls +
                                       "\" controllers; say which with \"target\"");
            b->target = only;
        });
    }

    void read_controllers(const json& list, const Where& where, Node& node) {
        if (!list.is_array()) fail(where, "expected an array of controllers, found " + type_name(list));
        for (std::size_t i = 0; i < list.size(); ++i)
            attempt([&] {
                const Where at = where / i;
                Members m = members(list[i], at, {"class", "fields"});
                const json* class_value = m.get("class");
                if (!class_value) fail(at, "missing \"class\"");
                const std::string& cls = string_at(*class_value, at / "class");
                const ClassDef* def = classes_.find(cls);
                if (!def) fail(at / "class", "unknown class \"" + cls + "\"");
                auto controller = def->make();
                SceneLoader::attach(*controller, node, ctx_, *def);
                node.controllers.push_back(controller.get());
                // The result owns the controller; the node, of_class_ and the queued steps hold
                // plain pointers to it. This one is taken before the move below empties
                // `controller`.
                Controller* raw = controller.get();
                of_class_[def].push_back(raw);
                out_.controllers.push_back(std::move(controller));

                // `fields` is a reference and needs something to refer to when the key is missing.
                // With this empty object each declared field then takes the branch for an absent
                // one.
                static const json no_fields = json::object();
                const json& fields = m.get("fields") ? *m.get("fields") : no_fields;
                const Where fields_at = at / "fields";
                if (!fields.is_object()) fail(fields_at, "expected an object of field values");
                for (auto& [name, value] : fields.items())
                    if (!def->field(name))
                        note(fields_at / name, "class \"" + cls + "\" has no field \"" + name + "\"");
                // A field the file gives is set later by a queued step, as it may name a node not
                // read yet; a missing one gets a default FieldValue right away. The step refers to
                // `f` itself, so the class's field list must not change while the loader runs.
                for (const FieldDef& f : def->fields) {
                    auto it = fields.find(f.name);
                    if (it != fields.end()) {
                        // A copy: the document's piece it is in is gone when references are resolved.
                        resolve_.push_back([this, raw, &f, value = *it, at = (fields_at / f.name).str()] {
                            f.set(*raw, resolve_field(f, value, Where(at)));
                        });
                    } else {
                        f.set(*raw, FieldValue{});
                    }
                }
            });
    }

    // `member` picks which widget of the node is wanted. A null is allowed and gives a null
    // pointer; a node that lacks the widget is a fault. The widget returned still belongs to its
    // node.
    template <class T>
    T* component_at(const json& j, const Where& where, std::unique_ptr<T> Node::*member, const char* what) {
        if (j.is_null()) return nullptr;
        Node* node = node_at(j, where);
        if (!(node->*member)) fail(where, "node \"" + node->path() + "\" has no " + what);
        return (node->*member).get();
    }

    Node* node_at(const json& j, const Where& where) {
        if (j.is_null()) return nullptr;
        const std::string& path = string_at(j, where);
        Node* node = out_.scene->find(path);
        // find() returns the root for an empty path, so that case is refused here: a field cannot
        // name the root.
        if (!node || path.empty()) fail(where, "no node at path \"" + path + "\"");
        return node;
    }

    template <class T, class F>
    std::vector<T*> array_of(const json& j, const Where& where, F one) {
        if (!j.is_array()) fail(where, "expected an array, found " + type_name(j));
        std::vector<T*> out;
        out.reserve(j.size());
        // A null element keeps its place, so ["a", null, "b"] gives three entries with the middle
        // one null. One bad element throws out of the loop, and the whole field goes unset.
        for (std::size_t i = 0; i < j.size(); ++i) out.push_back(one(j[i], where / i));
        return out;
    }

    FieldValue resolve_field(const FieldDef& f, const json& v, const Where& at) {
        auto node = [this](const json& j, const Where& w) { return node_at(j, w); };
        auto picture = [this](const json& j, const Where& w) -> Picture* {
            return j.is_null() ? nullptr : picture_named(j, w);
        };
        auto audio = [this](const json& j, const Where& w) {
            return component_at(j, w, &Node::audio, "audio channel");
        };
        // There is no default case, so a compiler that checks switches over enums can warn when a
        // new kind has no case. At run time such a kind ends in the fail below.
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
    std::string base_dir_;
    Backend& backend_;
    const ClassRegistry& classes_;
    Context& ctx_;
    LoadedScene out_;
    // The controllers of each class, in document order: what a binding
    // without a target may name.
    std::unordered_map<const ClassDef*, std::vector<Controller*>> of_class_;
    std::vector<std::function<void()>> resolve_;
    std::vector<std::string> errors_;
};

}  // namespace

LoadedScene SceneLoader::load(const std::string& text, const std::string& name, const std::string& base_dir,
                              Backend& backend, const ClassRegistry& classes, Context& ctx) {
    try {
        return Loader(name, base_dir, backend, classes, ctx).run(text);
    } catch (const LoadError&) {
        // Errors that run collects already start with the file's name, so they go on unchanged;
        // other exceptions get the name put in front below.
        throw;
    } catch (const std::exception& e) {
        throw LoadError(name + ": " + e.what());
    }
}

}  // namespace kc
