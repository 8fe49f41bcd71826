// Every input of the fuzzers' corpora, the seeds and each input that once
// crashed, goes through its target again.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/fuzz/fuzz_targets.h"
#include "tests/support/trace_run.h"

namespace kc::fuzz {
namespace {

namespace fs = std::filesystem;

void replay(const std::string& corpus, void (*target)(std::string_view)) {
    int files = 0;
    for (auto& entry : fs::directory_iterator(fs::path(KIDCARDS_FUZZ_CORPUS) / corpus)) {
        SCOPED_TRACE(entry.path().string());
        target(testkit::read_text_file(entry.path().string()));
        ++files;
    }
    EXPECT_GT(files, 0);
}

TEST(FuzzCorpus, PreferenceFiles) { replay("prefs", prefs); }
TEST(FuzzCorpus, SceneFiles) { replay("scene", scene); }
TEST(FuzzCorpus, Scripts) { replay("script", script); }

}  // namespace
}  // namespace kc::fuzz
