// Controller classes by name: each declares its fields and operations once,
// in one table that the scene loader, the runner and the tests all use.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/ref.h"
#include "platform/scene.h"

namespace kc {

class Controller;

enum class FieldKind {
    node,
    node_array,
    picture,
    picture_array,
    image,
    audio,
    audio_array,
    slider,
    scroll_view,
    text,
    boolean,
    integer,
    number,
};

// A resolved field value; monostate means "not set in the scene".
using FieldValue = std::variant<std::monostate, Node*, std::vector<Node*>, Picture*, std::vector<Picture*>,
                                ImageWidget*, AudioChannel*, std::vector<AudioChannel*>, Slider*, ScrollView*,
                                std::string, bool, std::int32_t, float>;

struct FieldDef {
    std::string name;
    FieldKind kind;
    std::function<void(Controller&, FieldValue&&)> set;
};

enum class ArgKind { none, text, number };

struct OpArg {
    std::string text;
    float number = 0;
};

struct OpDef {
    std::string name;
    ArgKind arg = ArgKind::none;
    std::function<void(Controller&, const OpArg&)> call;
};

struct ClassDef {
    std::string name;
    std::function<std::unique_ptr<Controller>()> make;
    std::vector<FieldDef> fields;
    std::vector<OpDef> ops;
    // Puts the class-wide values back to their start values ("restart").
    std::function<void()> restart;
    // Class-wide steps by name, run on every class that has one by
    // ClassRegistry::run_hook (the menu's return sends the lessons back to
    // their first card this way).
    std::map<std::string, std::function<void()>> hooks;
    // The tick is a function of its inputs: it reads only the scene, the
    // objects' and class-wide values, the preference store and the device
    // (back key, platform, screen), never the clock, and changes nothing but
    // through the platform. Two frames in a row with nothing changed in
    // between then do the same, and the engine may let the second go.
    bool pure_tick = false;

    const FieldDef* field(const std::string& n) const;
    int op_index(const std::string& n) const;  // -1 when unknown
};

// A "Class.operation" name looked up: the class and its operation, or why not.
struct ResolvedOp {
    const ClassDef* cls = nullptr;
    int index = -1;
    std::string error;  // empty when found

    explicit operator bool() const { return error.empty(); }
    const OpDef& op() const { return cls->ops[static_cast<std::size_t>(index)]; }
    const std::string& class_name() const { return cls->name; }
};

class ClassRegistry {
public:
    void add(ClassDef def);
    const ClassDef* find(const std::string& name) const;
    // `form` is how the error spells the expected shape to its reader (a
    // scene's author or a script's).
    ResolvedOp resolve(const std::string& call, const std::string& form = "\"Class.operation\"") const;
    void restart_all() const;
    // Runs the hook `name` of every class that has one, in registration order.
    void run_hook(const std::string& name) const;
    const std::vector<std::unique_ptr<ClassDef>>& all() const { return classes_; }

private:
    std::vector<std::unique_ptr<ClassDef>> classes_;
};

namespace detail {

template <class M>
struct FieldTraits;

template <class T>
std::vector<T*> take_vector(FieldValue& v) {
    return std::move(std::get<std::vector<T*>>(v));
}

#define KC_REF_TRAITS(TYPE, KIND)                                               \
    template <>                                                                 \
    struct FieldTraits<Ref<TYPE>> {                                             \
        static constexpr FieldKind kind = FieldKind::KIND;                      \
        static void assign(Ref<TYPE>& m, FieldValue& v, const std::string& n) { \
            if (auto* p = std::get_if<TYPE*>(&v)) m.bind(*p, n);                \
            else m.set_name(n);                                                 \
        }                                                                       \
    };
#define KC_ARRAY_TRAITS(TYPE, KIND)                                                             \
    template <>                                                                                 \
    struct FieldTraits<RefArray<TYPE>> {                                                        \
        static constexpr FieldKind kind = FieldKind::KIND;                                      \
        static void assign(RefArray<TYPE>& m, FieldValue& v, const std::string& n) {            \
            if (std::holds_alternative<std::vector<TYPE*>>(v)) m.bind(take_vector<TYPE>(v), n); \
            else m.set_name(n);                                                                 \
        }                                                                                       \
    };
#define KC_PLAIN_TRAITS(TYPE, KIND)                                      \
    template <>                                                          \
    struct FieldTraits<TYPE> {                                           \
        static constexpr FieldKind kind = FieldKind::KIND;               \
        static void assign(TYPE& m, FieldValue& v, const std::string&) { \
            if (auto* p = std::get_if<TYPE>(&v)) m = std::move(*p);      \
        }                                                                \
    };

KC_REF_TRAITS(Node, node)
KC_ARRAY_TRAITS(Node, node_array)
KC_REF_TRAITS(Picture, picture)
KC_ARRAY_TRAITS(Picture, picture_array)
KC_REF_TRAITS(ImageWidget, image)
KC_REF_TRAITS(AudioChannel, audio)
KC_ARRAY_TRAITS(AudioChannel, audio_array)
KC_REF_TRAITS(Slider, slider)
KC_REF_TRAITS(ScrollView, scroll_view)
KC_PLAIN_TRAITS(std::string, text)
KC_PLAIN_TRAITS(bool, boolean)
KC_PLAIN_TRAITS(std::int32_t, integer)
KC_PLAIN_TRAITS(float, number)

#undef KC_REF_TRAITS
#undef KC_ARRAY_TRAITS
#undef KC_PLAIN_TRAITS

}  // namespace detail

// Builds the table of one controller class T. Members may belong to a base
// class of T (the lessons share one carousel base).
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(std::string name) {
        def_.name = std::move(name);
        def_.make = [] { return std::make_unique<T>(); };
        def_.restart = [] {};
        // A class says so with `static constexpr bool pure_tick = true;`;
        // one without a tick of its own has nothing to say.
        if constexpr (requires { T::pure_tick; }) def_.pure_tick = T::pure_tick;
        else def_.pure_tick = std::is_same_v<decltype(&T::tick), void (Controller::*)()>;
    }

    template <class M, class B>
    ClassBuilder& field(std::string name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        def_.fields.push_back(
            FieldDef{name, detail::FieldTraits<M>::kind, [member, name](Controller& c, FieldValue&& v) {
                         detail::FieldTraits<M>::assign(static_cast<T&>(c).*member, v, name);
                     }});
        return *this;
    }

    // A field held at `index` of a member array (one per level, say).
    template <class M, std::size_t N, class B>
    ClassBuilder& field(std::string name, std::array<M, N> B::*array, std::size_t index) {
        static_assert(std::is_base_of_v<B, T>);
        if (index >= N) throw std::logic_error(def_.name + "." + name + ": index outside its array");
        def_.fields.push_back(
            FieldDef{name, detail::FieldTraits<M>::kind, [array, index, name](Controller& c, FieldValue&& v) {
                         detail::FieldTraits<M>::assign((static_cast<T&>(c).*array)[index], v, name);
                     }});
        return *this;
    }

    template <class B>
    ClassBuilder& op(std::string name, void (B::*fn)()) {
        static_assert(std::is_base_of_v<B, T>);
        def_.ops.push_back(
            OpDef{std::move(name), ArgKind::none, [fn](Controller& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    template <class B>
    ClassBuilder& op(std::string name, void (B::*fn)(const std::string&)) {
        static_assert(std::is_base_of_v<B, T>);
        def_.ops.push_back(OpDef{std::move(name), ArgKind::text,
                                 [fn](Controller& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.text); }});
        return *this;
    }

    template <class B>
    ClassBuilder& op(std::string name, void (B::*fn)(float)) {
        static_assert(std::is_base_of_v<B, T>);
        def_.ops.push_back(OpDef{std::move(name), ArgKind::number,
                                 [fn](Controller& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.number); }});
        return *this;
    }

    // An operation given as any callable taking T& (for tables of operations
    // that differ only in a value, such as the card selectors).
    ClassBuilder& op(std::string name, std::function<void(T&)> fn) {
        def_.ops.push_back(
            OpDef{std::move(name), ArgKind::none, [fn](Controller& c, const OpArg&) { fn(static_cast<T&>(c)); }});
        return *this;
    }

    ClassBuilder& on_restart(std::function<void()> fn) {
        def_.restart = std::move(fn);
        return *this;
    }

    ClassBuilder& hook(std::string name, std::function<void()> fn) {
        def_.hooks[std::move(name)] = std::move(fn);
        return *this;
    }

    ClassDef build() { return std::move(def_); }

private:
    ClassDef def_;
};

}  // namespace kc
