// Numbers as text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kc {

// The shortest text that reads back to the same 32-bit float.
std::string shortest(float value);
// General format with at most `digits` significant digits ("1.3", "0.01666667").
std::string general(float value, int digits = 7);
// Reads the whole of `text` as a float (no spaces, no leading "+"); false
// when it is not one number or is out of range.
bool read_float(std::string_view text, float& out);

// The length of the well-formed UTF-8 sequence at the start of `s` and its
// code point in `code`, or 0 when it is not one (an overlong form, a
// surrogate, past U+10FFFF, cut short) or `s` is empty.
std::size_t utf8_sequence(std::string_view s, char32_t& code);

// `text` made safe to print on one line: control characters (C0, DEL, C1),
// the bidirectional controls and bytes that are not UTF-8 become escapes
// (\n, \t, \r, \xHH, \u{202E}), and a backslash becomes \\. Other text,
// Urdu included, is kept as it is.
std::string printable(std::string_view text);

}  // namespace kc
