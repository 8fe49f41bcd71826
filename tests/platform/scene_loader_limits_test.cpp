// Scenes that used to crash the loader or be reported without a place.
#include <gtest/gtest.h>

#include "tests/platform/probe.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

// Loads a scene that must fail and returns its error text. It demands status 1 and exactly one
// line, so a fault reported twice fails here. Only the first 80 characters of the scene are shown,
// as some scenes are huge.
std::string load_error(const std::string& scene) {
    auto r = run_trace(probe_classes(), scene, "tick");
    EXPECT_EQ(r.status, 1) << scene.substr(0, 80);
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
    return r.errors;
}

// Brackets are balanced in both scenes, so depth is their only fault: first nodes within nodes,
// then arrays within one field. The long path is cut short with "...".
TEST(SceneLoaderLimits, DeepNestingIsOneErrorLineWithItsPath) {
    std::string nodes = R"({"nodes": [)";
    for (int i = 0; i < 8000; ++i) nodes += R"({"name": "n", "children": [)";
    for (int i = 0; i < 8000; ++i) nodes += "]}";
    nodes += "]}";
    EXPECT_NE(load_error(nodes).find("test-scene.json: /nodes/0/children/0/children/0/... "), std::string::npos);

    std::string field = R"({"nodes": [{"name": "menu", "controllers": [{"class": "Probe", "fields": {"label": )";
    field += std::string(100000, '[') + std::string(100000, ']') + "}}]}]}";
    std::string error = load_error(field);
    EXPECT_NE(error.find("/nodes/0/controllers/0/fields/label/... "), std::string::npos) << error;
    EXPECT_NE(error.find("nested deeper than 256 arrays and objects"), std::string::npos) << error;
}

TEST(SceneLoaderLimits, NumberOverflowAndNulSayWhere) {
    // 1e400 is beyond the range of a double; the path ends in 2 because it is the third number of
    // the rect.
    EXPECT_EQ(load_error(R"({"nodes": [{"name": "a", "rect": [0, 0, 1e400, 10]}]})"),
              "error: test-scene.json: /nodes/0/rect/2: number overflow parsing '1e400'\n");
    EXPECT_EQ(load_error(std::string("{\"nodes\": []}\n  \0 trailing", 25)),
              "error: test-scene.json: line 2, column 3: a NUL byte; a scene file is UTF-8 text\n");
}

}  // namespace
}  // namespace kc::testkit
