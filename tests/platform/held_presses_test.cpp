// A screen that holds back the presses under it: only the buttons inside it
// and those drawn over it reach their operations, while it is shown.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "tests/platform/probe.h"

namespace kc::testkit {
namespace {

const char* kScene = R"({"nodes": [
  {"name": "probe", "controllers": [{"class": "Probe", "fields": {}}]},
  {"name": "under", "button": {"call": "Probe.say", "arg": "under"}},
  {"name": "holder", "children": [{"name": "inside", "button": {"call": "Probe.say", "arg": "inside"}}]},
  {"name": "over", "children": [{"name": "key", "button": {"call": "Probe.say", "arg": "over"}}]}]})";

TEST(HeldPresses, OnlyTheButtonsInsideTheScreenOrOverItAreReachedWhileItIsShown) {
    std::ostringstream trace;
    HeadlessBackend backend(trace);
    MemoryPrefs prefs;
    const ClassRegistry classes = probe_classes();
    Engine engine(backend, prefs, classes);
    engine.load_text(kScene, "held.json");
    Scene& scene = engine.scene();
    Node &under = *scene.find("under"), &holder = *scene.find("holder");
    Node &inside = *scene.find("holder/inside"), &over = *scene.find("over/key");
    backend.set_back_held(true);

    engine.hold_presses_under(&holder);
    EXPECT_FALSE(engine.click(under));
    EXPECT_TRUE(engine.click(inside));
    EXPECT_TRUE(engine.click(over));
    EXPECT_FALSE(engine.ctx().back_key_held());

    holder.hide();  // a hidden screen holds nothing back
    EXPECT_TRUE(engine.click(under));
    EXPECT_TRUE(engine.ctx().back_key_held());
    holder.show();
    EXPECT_FALSE(engine.click(under));
    engine.hold_presses_under(nullptr);
    EXPECT_TRUE(engine.click(under));

    engine.hold_presses_under(&holder);
    engine.restart();  // a new program starts with nothing held
    EXPECT_TRUE(engine.click(*engine.scene().find("under")));
    std::vector<std::string> said;
    std::istringstream lines(trace.str());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("log info ", 0) == 0) said.push_back(line.substr(9));
    EXPECT_EQ(said, (std::vector<std::string>{"create ", "inside", "over", "under", "under", "create ", "under"}));
}

}  // namespace
}  // namespace kc::testkit
