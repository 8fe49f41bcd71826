// The settings kept in the preference store, made from platform/settings.def
// (one row per setting: key, type, default, range, meaning; that file says
// how to add one). Code reads and writes a setting only through its object
// here, settings::KEY, never through the key's text:
//
//   if (settings::kiosk.on(ctx())) ...
//   settings::muted.write(prefs, 1);
//
// Writing through the Context puts a "pref KEY VALUE" line in the trace, as
// the app's own changes do; writing to the store itself does not (the
// window's --kiosk and M key).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/context.h"
#include "platform/prefs.h"

namespace kc::settings {

static_assert(std::is_same_v<int, std::int32_t>, "the store's integers are the table's int");

template <class T>
struct Setting {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>);

    const char* key;
    T fallback;  // what a store without the key (or with another type under it) reads
    const char* range;
    const char* meaning;

    T read(const PrefStore& prefs) const { return value_or_fallback(prefs.get(key)); }
    T read(const Context& ctx) const { return read(ctx.prefs()); }
    // An int setting used as a switch: exactly 1 is on, anything else off.
    bool on(const PrefStore& prefs) const requires std::is_same_v<T, int> { return read(prefs) == 1; }
    bool on(const Context& ctx) const requires std::is_same_v<T, int> { return on(ctx.prefs()); }

    void write(PrefStore& prefs, T value) const { prefs.set(key, PrefValue(value)); }
    void write(Context& ctx, T value) const {
        if constexpr (std::is_same_v<T, float>) ctx.set_pref_float(key, value);
        else ctx.set_pref_int(key, value);
    }

    T value_or_fallback(const std::optional<PrefValue>& stored) const {
        if (stored && std::holds_alternative<T>(*stored)) return std::get<T>(*stored);
        return fallback;
    }
};

// A text setting (a language code): the table's type "string".
template <>
struct Setting<std::string> {
    const char* key;
    const char* fallback;
    const char* range;
    const char* meaning;

    std::string read(const PrefStore& prefs) const { return prefs.get_string(key, fallback); }
    std::string read(const Context& ctx) const { return read(ctx.prefs()); }
    void write(PrefStore& prefs, const std::string& value) const { prefs.set(key, PrefValue(value)); }
    void write(Context& ctx, const std::string& value) const { ctx.set_pref_string(key, value); }
};
using string = std::string;

// A setting read on every frame: the store is asked again only after it has
// changed.
template <class T>
class Cached {
public:
    explicit Cached(const Setting<T>& setting) : setting_(setting), looked_up_(setting.key) {}
    const Setting<T>& setting() const { return setting_; }
    T read(const PrefStore& prefs) const { return setting_.value_or_fallback(prefs.get(looked_up_)); }
    T read(const Context& ctx) const { return read(ctx.prefs()); }

private:
    Setting<T> setting_;
    PrefKey looked_up_;
};

#define KC_SETTING(KEY, TYPE, DEFAULT, RANGE, MEANING) \
    inline constexpr Setting<TYPE> KEY{#KEY, DEFAULT, RANGE, MEANING};
#include "platform/settings.def"
#undef KC_SETTING

// The whole table as text, in the .def file's order, for the documentation
// and its check.
struct Row {
    std::string_view key;
    std::string_view type;
    std::string fallback;  // as a trace line writes the value
    std::string_view range;
    std::string_view meaning;
};
std::vector<Row> table();

}  // namespace kc::settings
