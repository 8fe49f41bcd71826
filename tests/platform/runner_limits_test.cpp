// The runner's limits and the real preference file (--prefs).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/headless_backend.h"
#include "platform/headless/runner.h"
#include "tests/platform/probe.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

namespace fs = std::filesystem;

std::string tiny() { return read_text_file(KIDCARDS_TEST_FIXTURES "/tiny.json"); }

// Each call loads the tiny scene afresh, so no case sees the effects of another.
TraceResult run(const std::string& script) { return run_trace(probe_classes(), tiny(), script); }

TEST(RunnerLimits, TickAndWaitRunAtMostADayAndSayWhy) {
    struct Case {
        std::string script, error;  // empty: runs
    };
    for (const Case& c : std::vector<Case>{
             {"wait 1e30", "error: 1: at most 86400 seconds (a day) in one wait, not 1e30\n"},
             {"wait 86401", "error: 1: at most 86400 seconds (a day) in one wait, not 86401\n"},
             {"tick 5184001", "error: 1: at most 5184000 frames (a day) in one tick, not 5184001\n"},
             // Well formed: the run stops at the next line, before either runs.
             {"tick 5184000\nwait 86400\nbogus", "error: 3: unknown command \"bogus\"\n"},
         }) {
        auto r = run(c.script);
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_EQ(r.errors, c.error) << c.script;
    }
}

// Five outcomes more than the bound are scripted, named by their index, so 0 to 4 are dropped and
// "5" is the oldest left. Each format has its own queue: the overflow of "banner" leaves
// "rewarded" alone.
TEST(RunnerLimits, ScriptedAdOutcomesNeverUsedAreBoundedOldestFirst) {
    std::ostringstream trace;
    HeadlessBackend backend(trace);
    const std::size_t scripted = HeadlessBackend::kScriptedAds + 5;
    for (std::size_t i = 0; i < scripted; ++i) backend.script_ad("banner", AdOutcome{false, std::to_string(i)});
    backend.script_ad("rewarded", AdOutcome{false, "kept apart"});
    EXPECT_EQ(backend.next_ad_outcome("banner")->text, "5");
    // One outcome was taken above, so the count starts at 1 and this empties the queue.
    for (std::size_t i = 1; i < HeadlessBackend::kScriptedAds; ++i) backend.next_ad_outcome("banner");
    EXPECT_TRUE(backend.next_ad_outcome("banner")->succeed) << "past the scripted ones, loads succeed";
    EXPECT_EQ(backend.next_ad_outcome("rewarded")->text, "kept apart");
}

TEST(RunnerLimits, LinesOfOtherWhiteSpaceAreBlankAndEchoedTextIsEscaped) {
    // Three lines of white space come before the call; status 0 shows that none was taken for a
    // command.
    auto blank = run("\v\n\f \t\n\r\ncall Probe.say hello");
    EXPECT_EQ(blank.status, 0) << blank.errors;
    EXPECT_TRUE(contains(blank.lines, "log info hello"));

    // The explicit length keeps the NUL, where a string made from the bare literal would end. The
    // error echoes the first word of the line, so nothing after the space appears in it.
    auto bad = run(std::string("tick\nbo\0gus\xff \x1b[2J", 16));
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.errors, "error: 2: unknown command \"bo\\x00gus\\xFF\"\n");
}

// Gives each test an empty preference folder that lasts over several runs, so that one run can
// read what another stored.
class RunnerPrefs : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kidcards-runner-prefs-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Calls run_script directly in order to set prefs_dir. Options and streams are new for each
    // call, so the folder is what carries state from one run to the next.
    TraceResult run(const std::string& script) {
        RunnerOptions options;
        options.scene_file = "tiny.json";
        options.scene_text = tiny();
        options.prefs_dir = dir_.string();
        std::istringstream in(script);
        std::ostringstream out, err;
        TraceResult r;
        r.status = run_script(in, out, err, probe_classes(), options);
        std::istringstream lines(out.str());
        for (std::string l; std::getline(lines, l);) r.lines.push_back(l);
        r.errors = err.str();
        return r;
    }
    fs::path dir_;
};

TEST_F(RunnerPrefs, TheFileOutlivesTheRunAndItsErrorsGoToStandardError) {
    EXPECT_EQ(run("call Probe.bump\ncall Probe.bump").status, 0);
    EXPECT_TRUE(fs::exists(dir_ / "prefs.json"));
    // The 2 comes from the two bumps of the run before, read back from the file.
    auto again = run("call Probe.show_counter");
    EXPECT_TRUE(contains(again.lines, "log info 2")) << again.errors;

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next run. The bad value of "x" is reported while "counter" is still read as 5.
    std::ofstream(dir_ / "prefs.json") << R"({"counter": {"int": 5}, "x": {"int": "y"}})";
    auto partly = run("call Probe.show_counter");
    EXPECT_TRUE(contains(partly.lines, "log info 5"));
    EXPECT_NE(partly.errors.find("error: preferences file "), std::string::npos) << partly.errors;
    EXPECT_NE(partly.errors.find("the value of \"x\""), std::string::npos) << partly.errors;
}

}  // namespace
}  // namespace kc::testkit
