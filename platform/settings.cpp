/*
 * Builds the settings table by expanding platform/settings.def into one Row per setting, where the
 * fallback's type picks the text_of overload that writes it as text.
 */
#include "platform/settings.h"

#include "platform/format.h"

namespace kc::settings {

namespace {

std::string text_of(int value) { return std::to_string(value); }
std::string text_of(float value) { return shortest(value); }
std::string text_of(const char* value) { return value; }

}  // namespace

std::vector<Row> table() {
    return {
#define KC_SETTING(KEY, TYPE, DEFAULT, RANGE, MEANING) {KEY.key, #TYPE, text_of(KEY.fallback), KEY.range, KEY.meaning},
#include "platform/settings.def"
#undef KC_SETTING
    };
}

}  // namespace kc::settings
