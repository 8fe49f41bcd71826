/*
 * Runs strings through printable() and compares the escaped text, covering controls, direction
 * marks, broken UTF-8 and text that must come through unchanged.
 */
#include <gtest/gtest.h>

#include "platform/format.h"

namespace kc {
namespace {

TEST(Printable, EscapesControlsBidiMarksAndBadUtf8AndKeepsOtherText) {
    struct Case {
        std::string in, out;
    };
    // The explicit length 3 keeps the NUL, where a plain literal would end. After \xC3 the "(" is
    // no continuation byte, so it survives unescaped.
    for (const Case& c : std::vector<Case>{
             {"plain text", "plain text"},
             {"\u0622\u0645 \u0628\u06cc", "\u0622\u0645 \u0628\u06cc"},  // Urdu is kept
             {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
             {std::string("x\0y", 3), "x\\x00y"},
             {"\x1b[2J\x7f", "\\x1B[2J\\x7F"},
             {"\u0085\u202e\u2067", "\\u{85}\\u{202E}\\u{2067}"},
             {"back\\slash", "back\\\\slash"},
             {"\xff\xc3(\xe2\x82", "\\xFF\\xC3(\\xE2\\x82"},         // stray, cut short
             {"\xc0\xaf\xed\xa0\x80", "\\xC0\\xAF\\xED\\xA0\\x80"},  // over-long, a surrogate
             {"\xf0\x9f\x90\xb1", "\xf0\x9f\x90\xb1"},
         })
        EXPECT_EQ(printable(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kc
