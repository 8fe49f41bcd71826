#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/prefs.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

namespace fs = std::filesystem;

class FilePrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kidcards-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path file() const { return dir_ / "prefs.json"; }
    FilePrefs::ErrorSink sink() {
        return [this](const std::string& e) { errors_.push_back(e); };
    }

    fs::path dir_;
    std::vector<std::string> errors_;
};

TEST_F(FilePrefsTest, MissingFileIsAnEmptyStore) {
    FilePrefs prefs(file(), sink());
    EXPECT_EQ(prefs.get_int("check_ads", 1), 1);
    EXPECT_FLOAT_EQ(prefs.get_float("musicVol", 1), 1);
    EXPECT_TRUE(errors_.empty());
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(FilePrefsTest, ValuesSurviveWithTheirExactBits) {
    const float values[] = {0.25f, 0.1f, -0.0f, 1e-45f, 3.4028235e38f, std::nanf("")};
    {
        FilePrefs prefs(file(), sink());
        prefs.set("check_ads", std::int32_t{INT32_MIN});
        for (std::size_t i = 0; i < std::size(values); ++i) prefs.set("f" + std::to_string(i), values[i]);
        prefs.flush();
    }
    FilePrefs again(file(), sink());
    EXPECT_EQ(again.get_int("check_ads", 0), INT32_MIN);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(again.get_float("f" + std::to_string(i), 7)),
                  std::bit_cast<std::uint32_t>(values[i]))
            << i;
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(FilePrefsTest, WritesAreCoalescedUntilFlushAndFlushedOnDestruction) {
    {
        FilePrefs prefs(file(), sink());
        prefs.set("musicVol", 0.5f);
        prefs.set("musicVol", 0.75f);
        EXPECT_FALSE(fs::exists(file()));
    }
    FilePrefs again(file(), sink());
    EXPECT_FLOAT_EQ(again.get_float("musicVol", 1), 0.75f);
}

TEST_F(FilePrefsTest, ReplacesTheFileWholeAndLeavesNoTemporaryBehind) {
    FilePrefs prefs(file(), sink());
    prefs.set("a", std::int32_t{1});
    prefs.flush();
    prefs.set("b", std::int32_t{2});
    prefs.flush();
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
}

TEST_F(FilePrefsTest, CorruptFileIsMovedAsideReportedOnceAndReadAsEmpty) {
    for (const char* text : {"{\"check_ads\": ", "[1, 2]", "{\"check_ads\": {\"int\": \"two\"}}",
                             "{\"musicVol\": {\"float_bits\": \"zz\"}}"}) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        errors_.clear();
        std::ofstream(file()) << text;
        FilePrefs prefs(file(), sink());
        EXPECT_EQ(prefs.get_int("check_ads", 1), 1) << text;
        ASSERT_EQ(errors_.size(), 1u) << text;
        EXPECT_NE(errors_[0].find("is corrupt"), std::string::npos);
        EXPECT_FALSE(fs::exists(file()));
        int aside = 0;
        for (auto& e : fs::directory_iterator(dir_))
            aside += e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0;
        EXPECT_EQ(aside, 1) << text;
    }
}

TEST(MemoryPrefs, ReadingAKeyAsTheOtherTypeGivesTheDefault) {
    MemoryPrefs prefs;
    prefs.set("musicVol", 0.5f);
    prefs.set("check_ads", std::int32_t{4});
    EXPECT_EQ(prefs.get_int("musicVol", 9), 9);
    EXPECT_FLOAT_EQ(prefs.get_float("check_ads", 9), 9);
}

}  // namespace
}  // namespace kc::testkit
