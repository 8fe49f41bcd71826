/*
 * Turns floats into text and back, and arbitrary bytes into text that prints on one line. The
 * float routines use std::to_chars and std::from_chars where the library has them for floats, else
 * snprintf and strtof with extra checks. printable() takes its text apart with utf8_sequence(),
 * whose 0 marks a byte to be escaped by itself. No state is kept between calls.
 */
#include "platform/format.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kc {

// Some standard libraries (Emscripten's) have std::to_chars and
// std::from_chars for integers only; there the C library stands in.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::string shortest(float value) {
    // The shortest form of a 32-bit float takes far fewer than 64 characters, so the result needs
    // no error check.
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

bool read_float(std::string_view text, float& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Both tests are needed: "1.5x" parses without an error but stops at the x, so it is not one
    // whole number.
    return ec == std::errc() && end == text.data() + text.size();
}

#else

std::string shortest(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buf[64];
    // Nine significant digits identify any 32-bit float, so the loop ends with a text that reads
    // back the same. For 0.1f the first try, "0.1", already does.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
}

bool read_float(std::string_view text, float& out) {
    // strtof would skip leading white space and take a "+", which from_chars refuses.
    if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    std::string copy(text);
    char* end = nullptr;
    // strtof sets errno only on a failure, so an old ERANGE has to be cleared first.
    errno = 0;
    float v = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

#endif

std::string general(float value, int digits) {
    // printf would write "nan" and "inf"; these names also differ from those of shortest().
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
    return buf;
}

std::size_t utf8_sequence(std::string_view s, char32_t& code) {
    if (s.empty()) return 0;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b = byte(0);
    // The high bits of the first byte give the length; a continuation byte (10xxxxxx) cannot start
    // a sequence and gives 0.
    std::size_t length = b < 0x80 ? 1 : (b & 0xe0) == 0xc0 ? 2 : (b & 0xf0) == 0xe0 ? 3 : (b & 0xf8) == 0xf0 ? 4 : 0;
    if (length == 0 || s.size() < length) return 0;
    // The mask drops the length bits. For C3 A9 the length is 2, so C3 & 1F leaves 3, and the loop
    // makes (3 << 6) | 29 = E9, all in hex.
    code = length == 1 ? b : b & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3f);
    }
    // Indexed by length: the least code point that needs that many bytes. C0 80 decodes to 0,
    // below 0x80, so it is refused as overlong.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return length;
}

namespace {

bool needs_escape(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string printable(std::string_view text) {
    auto plain = [](char c) { return c >= 0x20 && c < 0x7f && c != '\\'; };
    if (std::all_of(text.begin(), text.end(), plain)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    char buf[16];
    while (!text.empty()) {
        std::size_t run = 0;
        while (run < text.size() && plain(text[run])) ++run;
        if (run > 0) {
            out.append(text.substr(0, run));
            text.remove_prefix(run);
            continue;
        }
        char32_t code = 0;
        std::size_t length = utf8_sequence(text, code);
        // Only one byte is consumed here, so decoding picks up again at the very next one: a
        // cut-short E2 82 becomes \xE2\x82.
        if (length == 0) {
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(text[0]));
            out += buf;
            length = 1;
        } else if (code == '\\') {
            out += "\\\\";
        } else if (!needs_escape(code)) {
            out.append(text.substr(0, length));
        } else if (code == '\n' || code == '\t' || code == '\r') {
            out += code == '\n' ? "\\n" : code == '\t' ? "\\t" : "\\r";
        } else if (code < 0x80) {
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(code));
            out += buf;
        } else {
            std::snprintf(buf, sizeof buf, "\\u{%X}", static_cast<unsigned>(code));
            out += buf;
        }
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace kc
