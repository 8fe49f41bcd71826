#include <gtest/gtest.h>

#include <sstream>

#include "app/monkey.h"

namespace kc {
namespace {

TEST(Monkey, TheShippedAppKeepsEveryPromiseAndASeedReplaysItsRun) {
    std::string first;
    for (int run = 0; run < 2; ++run) {
        std::ostringstream out, err;
        MonkeyOptions options{4000, 7, KIDCARDS_CONTENT_DIR "/scene.json"};
        EXPECT_EQ(run_monkey(options, out, err), 0) << err.str();
        if (run == 0) first = out.str();
        else EXPECT_EQ(out.str(), first);
    }
    EXPECT_NE(first.find("monkey: 4000 events from seed 7: every promise held"), std::string::npos) << first;
}

TEST(Monkey, ImportingVoicesOnItsDeviceIsNoFault) {
    // Seed 7 met this at event 1,708,640 of 3,000,000: the gate answered
    // (its first question is "nine hundred and six" on every run), then
    // "Import voices" with nothing exported.
    std::ostringstream out, err;
    MonkeyOptions options{200, 7, KIDCARDS_CONTENT_DIR "/scene.json"};
    options.clicks = {"menu/levels/level22",  "gate/box/pad/key3",    "gate/box/pad/key1",   "gate/box/pad/key2",
                      "level22/importVoices", "level22/exportVoices", "level22/importVoices"};
    EXPECT_EQ(run_monkey(options, out, err), 0) << err.str();
}

TEST(Monkey, ABrokenPromiseNamesTheSeedTheEventAndTheLastEvents) {
    // Two cards where the lesson expects ten: stepping past card 1 stops.
    std::ostringstream out, err;
    MonkeyOptions options{1000, 3, KIDCARDS_TEST_FIXTURES "/animals_short.json"};
    EXPECT_EQ(run_monkey(options, out, err), 1);
    EXPECT_NE(err.str().find("monkey: seed 3, event "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(": an operation stopped: stopped animals.next: "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("\n  click level6/next\n"), std::string::npos) << err.str();
}

TEST(Monkey, AMissingSceneIsStatusTwo) {
    std::ostringstream out, err;
    EXPECT_EQ(run_monkey(MonkeyOptions{10, 1, "/nonexistent/scene.json"}, out, err), 2);
    EXPECT_NE(err.str().find("error: /nonexistent/scene.json"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace kc
