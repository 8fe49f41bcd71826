/*
 * Loads small scenes, most of them faulty, and checks the status and the error lines. A load error
 * gives status 1, and each fault of the scene has a line with the JSON path where it lies. Faults
 * in the node tree come first, in file order; those in the values of controller fields follow,
 * once all nodes are known. A fault of the JSON itself replaces them all, and the list stops after
 * twenty. The last tests check references to later nodes and that damaged text ends in a load or a
 * load error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/platform/probe.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

struct BadScene {
    const char* what;
    std::string scene;
    std::string message;  // the load error, after "error: test-scene.json: "
};

// Builds a scene that is valid apart from what the caller puts in. Node 0 is "a", with audio and
// no image; node 1 is "b", with the Probe controller that gets the fields, hence the paths under
// /nodes/1/controllers/0/fields. Extra nodes start at /nodes/2, and their text must begin with a
// comma because it continues the array.
std::string with_probe(const std::string& fields, const std::string& extra_nodes = "") {
    return R"({"pictures": {"sun": "sun.png"}, "sounds": {"chime": "chime.ogg"}, "nodes": [
        {"name": "a", "image": null, "audio": {"clip": "chime"}},
        {"name": "b", "controllers": [{"class": "Probe", "fields": {)" +
           fields + "}}]}" + extra_nodes + "]}";
}

TEST(SceneLoader, EveryFaultIsALoadErrorNamingTheJsonPath) {
    // Most scenes hold a single fault, so the first error is the one meant. Some cases differ in a
    // detail: "c" names no node at all, while "b" exists but lacks the audio channel asked for.
    // 3000000000 is an integer, but larger than 2147483647. A bad entry in an array adds its index
    // to the path, as in panels/1.
    const std::vector<BadScene> cases = {
        {"bad JSON", "{\"nodes\": [", "not valid JSON: "},
        {"top level", "[]", "/: expected an object, found array"},
        {"unknown top key", R"({"levels": []})", "/levels: unknown key \"levels\""},
        {"unknown node key", R"({"nodes": [{"name": "a", "visible": true}]})",
         "/nodes/0/visible: unknown key \"visible\""},
        {"wrong type", R"({"nodes": [{"name": "a", "shown": "yes"}]})",
         "/nodes/0/shown: expected true or false, found string"},
        {"nameless node", R"({"nodes": [{"shown": true}]})", "/nodes/0: missing \"name\""},
        {"duplicate name", R"({"nodes": [{"name": "a"}, {"name": "a"}]})",
         "/nodes/1/name: duplicate node name \"a\" under the same parent"},
        {"slash in name", R"({"nodes": [{"name": "a/b"}]})",
         "/nodes/0/name: a node name must be non-empty and hold no \"/\""},
        {"bad rect", R"({"nodes": [{"name": "a", "rect": [1, 2, 3]}]})",
         "/nodes/0/rect: expected [x, y, width, height]"},
        {"bad colour", R"({"nodes": [{"name": "a", "color": "red"}]})",
         "/nodes/0/color: expected a colour \"#rrggbb\" or \"#rrggbbaa\""},
        {"unknown picture", R"({"nodes": [{"name": "a", "image": "moon"}]})",
         "/nodes/0/image: unknown picture \"moon\" (not in /pictures)"},
        {"unknown sound", R"({"nodes": [{"name": "a", "audio": {"clip": "bell"}}]})",
         "/nodes/0/audio/clip: unknown sound \"bell\" (not in /sounds)"},
        {"unknown class", R"({"nodes": [{"name": "a", "controllers": [{"class": "Lion"}]}]})",
         "/nodes/0/controllers/0/class: unknown class \"Lion\""},
        {"unknown field", with_probe(R"("paws": 4)"),
         "/nodes/1/controllers/0/fields/paws: class \"Probe\" has no field \"paws\""},
        {"unresolved path", with_probe(R"("target": "c")"),
         "/nodes/1/controllers/0/fields/target: no node at path \"c\""},
        {"path to a node without the component", with_probe(R"("channel": "b")"),
         "/nodes/1/controllers/0/fields/channel: node \"b\" has no audio channel"},
        {"array expected", with_probe(R"("panels": "a")"),
         "/nodes/1/controllers/0/fields/panels: expected an array, found string"},
        {"bad entry in an array", with_probe(R"("panels": ["a", "zz"])"),
         "/nodes/1/controllers/0/fields/panels/1: no node at path \"zz\""},
        {"integer out of range", with_probe(R"("count": 3000000000)"),
         "/nodes/1/controllers/0/fields/count: integer outside the 32-bit range"},
        {"unknown operation", with_probe("", R"(, {"name": "c", "button": {"call": "Probe.roar"}})"),
         "/nodes/2/button/call: class \"Probe\" has no operation \"roar\""},
        {"binding form", with_probe("", R"(, {"name": "c", "button": {"call": "roar"}})"),
         "/nodes/2/button/call: expected \"Class.operation\", found \"roar\""},
        {"text argument required", with_probe("", R"(, {"name": "c", "button": {"call": "Probe.say"}})"),
         "/nodes/2/button: \"Probe.say\" needs a text \"arg\""},
        {"argument not taken", with_probe("", R"(, {"name": "c", "button": {"call": "Probe.play", "arg": 1}})"),
         "/nodes/2/button/arg: \"Probe.play\" takes no argument"},
        {"binding target without that class",
         with_probe("", R"(, {"name": "c", "button": {"call": "Probe.play", "target": "a"}})"),
         "/nodes/2/button/target: no \"Probe\" controller on node \"a\""},
        {"binding to a class not in the scene", R"({"nodes": [{"name": "c", "button": {"call": "Probe.play"}}]})",
         "/nodes/0/button/call: the scene has no \"Probe\" controller"},
    };
    for (const auto& c : cases) {
        auto r = run_trace(probe_classes(), c.scene, "tick");
        EXPECT_EQ(r.status, 1) << c.what;
        // With position 0, rfind can match only at the start, so this compares a prefix. That lets
        // "not valid JSON: " stand without the parser's own words after it.
        EXPECT_EQ(r.errors.rfind("error: test-scene.json: " + c.message, 0), 0u) << c.what << "\n  got: " << r.errors;
    }
}

// One run has to yield eight errors, four of them from node "d" alone, so a fault in one member
// must not end the reading of its node or of the nodes after it.
TEST(SceneLoader, ReportsEveryFaultOfASceneEachWithItsPath) {
    // Faults in the tree and in references, each reported where it is; the
    // good parts between them are still read.
    auto r = run_trace(probe_classes(),
                       with_probe(R"("paws": 4, "target": "c", "count": "many")",
                                  R"(, {"name": "d", "visible": true, "shown": "yes", "rect": [1, 2],
                                                          "button": {"call": "Probe.roar"}},
                                                      {"name": "e", "image": "moon"})"),
                       "tick");
    EXPECT_EQ(r.status, 1);
    const std::string p = "error: test-scene.json: ";
    // The whole text is compared, so the order counts too. The unknown field "paws" is found while
    // the tree is read, but "target" and "count" of the same controller come after node 3, since
    // field values are resolved only when the tree is complete.
    EXPECT_EQ(r.errors, p + "/nodes/1/controllers/0/fields/paws: class \"Probe\" has no field \"paws\"\n" + p +
                            "/nodes/2/visible: unknown key \"visible\"\n" + p +
                            "/nodes/2/shown: expected true or false, found string\n" + p +
                            "/nodes/2/rect: expected [x, y, width, height]\n" + p +
                            "/nodes/2/button/call: class \"Probe\" has no operation \"roar\"\n" + p +
                            "/nodes/3/image: unknown picture \"moon\" (not in /pictures)\n" + p +
                            "/nodes/1/controllers/0/fields/target: no node at path \"c\"\n" + p +
                            "/nodes/1/controllers/0/fields/count: expected an integer, found string\n");
}

// Each of the thirty nodes has one fault, so the twentieth error is that of node 19, and one
// closing line follows in place of the other ten.
TEST(SceneLoader, StopsAtTwentyErrors) {
    std::string nodes;
    // The first node gets no comma before it, which keeps the JSON valid.
    for (int i = 0; i < 30; ++i)
        nodes += std::string(i ? ", " : "") + R"({"name": "n)" + std::to_string(i) + R"(", "shown": 1})";
    auto r = run_trace(probe_classes(), R"({"nodes": [)" + nodes + "]}", "tick");
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> lines;
    std::istringstream in(r.errors);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // A fatal check, because the two below index the vector and would read past its end if lines
    // were missing.
    ASSERT_EQ(lines.size(), 21u) << r.errors;
    EXPECT_EQ(lines[19], "error: test-scene.json: /nodes/19/shown: expected true or false, found number");
    EXPECT_EQ(lines[20], "error: test-scene.json: stopped after 20 errors");
}

TEST(SceneLoader, TopLevelMembersMayComeInAnyOrder) {
    // Nodes that come last are read as they are parsed, in any other order
    // after the whole file: the same faults either way, and of two "nodes"
    // the last.
    const std::string pictures = R"("pictures": {"sun": "sun.png"})";
    const std::string sounds = R"("sounds": {"chime": "chime.ogg"})";
    const std::string nodes = R"("nodes": [{"name": "a", "image": "moon", "audio": {"clip": "chime"}},
                                           {"name": "b", "shown": 1}])";
    const std::string p = "error: test-scene.json: ";
    // Both faults depend on the node list, and the first also on /pictures. The clip "chime" is
    // valid, so an error about it would mean that the nodes were checked before /sounds was known.
    const std::string faults = p + "/nodes/0/image: unknown picture \"moon\" (not in /pictures)\n" + p +
                               "/nodes/1/shown: expected true or false, found number\n";
    // This list has a fault of its own, in "gone". It is missing from the expected text, so a list
    // that a later "nodes" replaces must leave no errors behind.
    const std::string replaced = R"("nodes": [{"name": "gone", "shown": "no"}])";
    // The nodes come last, first, in the middle, and twice with the valid list at the end.
    for (const std::string& scene :
         {"{" + pictures + ", " + sounds + ", " + nodes + "}", "{" + nodes + ", " + pictures + ", " + sounds + "}",
          "{" + sounds + ", " + nodes + ", " + pictures + "}",
          "{" + replaced + ", " + pictures + ", " + sounds + ", " + nodes + "}"}) {
        auto r = run_trace(probe_classes(), scene, "tick");
        EXPECT_EQ(r.errors, faults) << scene;
    }
    // With another member after them the nodes wait for the end of the file, so the unknown key is
    // reported ahead of the node faults although it stands behind them.
    auto r = run_trace(probe_classes(), "{" + nodes + ", " + pictures + ", " + sounds + R"(, "levels": 1})", "tick");
    EXPECT_EQ(r.errors, p + "/levels: unknown key \"levels\"\n" + faults);
}

TEST(SceneLoader, AFaultOfTheJsonIsTheOnlyError) {
    // Also after more than twenty faults of the scene before it.
    std::string nodes;
    for (int i = 0; i < 30; ++i)
        nodes += std::string(i ? ", " : "") + R"({"name": "n)" + std::to_string(i) + R"(", "shown": 1})";
    // The first ending puts a stray word after the array; the second is a number too large for a
    // double. Both come after thirty faulty nodes, which by themselves would give 21 lines.
    for (const char* end : {"] x", "], \"x\": 1e400}"}) {
        auto r = run_trace(probe_classes(), R"({"nodes": [)" + nodes + end, "tick");
        EXPECT_EQ(r.status, 1);
        // A single line means that the errors gathered before the JSON broke were dropped, along
        // with the note about stopping.
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
    }
}

// The reference sits in node 1 and its target is a child of node 2, so looking it up while node 1
// is being read would fail. Paths start at the top of the scene and join names with "/".
TEST(SceneLoader, ReferencesMayNameNodesFurtherDown) {
    auto r = run_trace(probe_classes(),
                       with_probe(R"("target": "later/x")", R"(, {"name": "later", "children": [{"name": "x"}]})"),
                       "call Probe.hide_all");
    EXPECT_EQ(r.status, 0) << r.errors;
    // The trace gives the node by its full path, which shows that the field was bound to the child
    // and not to its parent.
    EXPECT_TRUE(contains(r.lines, "show later/x"));
}

TEST(SceneLoader, NoInputCrashesTheLoader) {
    // Every prefix of a valid scene, and every single-character corruption of
    // it, either loads or gives a load error.
    const std::string scene = read_text_file(KIDCARDS_TEST_FIXTURES "/tiny.json");
    // Takes every seventh length, starting with the empty text, so the cut falls inside names,
    // numbers and brackets alike.
    for (std::size_t n = 0; n < scene.size(); n += 7) {
        auto r = run_trace(probe_classes(), scene.substr(0, n), "tick");
        // Status 2 would be a script error, and a plain tick has none. A crash would end the whole
        // test program here.
        EXPECT_TRUE(r.status == 0 || r.status == 1);
    }
    for (std::size_t i = 0; i < scene.size(); i += 5) {
        // These characters open or close strings, numbers and nesting at the wrong place, or put a
        // letter or a NUL there. The text keeps its length, since one character is overwritten at
        // every fifth position.
        for (char c : {'"', '1', '[', '}', 'x', '\0'}) {
            std::string broken = scene;
            broken[i] = c;
            auto r = run_trace(probe_classes(), broken, "tick");
            EXPECT_TRUE(r.status == 0 || r.status == 1) << i;
        }
    }
}

}  // namespace
}  // namespace kc::testkit
