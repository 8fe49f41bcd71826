/*
 * Feeds scene text to read_json and compares the whole error message, since the file, path or line
 * in it is what leads an author to the mistake.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/json_text.h"

namespace kc {
namespace {

// An empty result means the text was read. Only LoadError is caught, so another exception type
// fails the test.
std::string error_of(const std::string& text) {
    try {
        read_json(text, "s.json");
    } catch (const LoadError& e) {
        return e.what();
    }
    return "";
}

std::string nested(int levels, const std::string& inner) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += "[";
    s += inner;
    for (int i = 0; i < levels; ++i) s += "]";
    return s;
}

TEST(JsonText, ErrorsSayWhere) {
    struct Case {
        std::string text, error;
    };
    // The length 26 carries the text past its NUL. 256 levels are still accepted; the object
    // around 300 arrays goes over, and its long path is shortened in the middle.
    for (const Case& c : std::vector<Case>{
             {R"({"nodes": [{"rect": [0, 1e400]}]})", "s.json: /nodes/0/rect/1: number overflow parsing '1e400'"},
             {R"({"a": {"b": [1, 2, -1e999]}})", "s.json: /a/b/2: number overflow parsing '-1e999'"},
             {std::string("{\"nodes\": []}\n\0{\"more\": 1}", 26),
              "s.json: line 2, column 1: a NUL byte; a scene file is UTF-8 text"},
             {"{\"a\": ",
              "s.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 7: "
              "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
             {nested(256, "1"), ""},
             {"{\"v\": " + nested(300, "") + "}",
              "s.json: /v/0/0/0/0/0/... 245 more .../0/0/0/0/0/0: nested deeper than 256 arrays and objects"},
         })
        EXPECT_EQ(error_of(c.text), c.error) << c.text.substr(0, 60);
}

TEST(JsonText, A100000DeepValueIsOneErrorNotACrash) {
    EXPECT_NE(error_of(nested(100000, "")).find("nested deeper than 256"), std::string::npos);
    std::string objects;
    // Each round opens an object and an array, 16000 levels in all, and closes none, so the depth
    // error must come before the one for unexpected end.
    for (int i = 0; i < 8000; ++i) objects += R"({"name": "n", "children": [)";
    EXPECT_NE(error_of(objects).find("nested deeper than 256"), std::string::npos);
}

}  // namespace
}  // namespace kc
