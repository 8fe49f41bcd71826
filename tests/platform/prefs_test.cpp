/*
 * Checks that typed settings survive in a JSON file with the right values, through damaged input,
 * failed saves, links, read-only files and two stores sharing one path. The fixture gives a test a
 * fresh folder and gathers error lines from its stores in one vector. A typical test sets values,
 * flushes or destroys the store, and then opens a second store on the same path, so that the
 * answer has to come from disk. Two tests call write_file_atomically directly, one of them from
 * two threads against a reader, and one test uses the store that has no file.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/atomic_file.h"

#include "platform/prefs.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

namespace fs = std::filesystem;

// Error lines add up over all stores a test opens, so a count checked at the end covers every one
// of them. The sink captures this, so no store may outlive the fixture.
class FilePrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The seed and the test's name can come out the same on a later run, so whatever an
        // interrupted run left in the folder is removed before it is made again.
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
    // The default is 1 and not 0, so a store that answered a missing key with a zero would be
    // caught.
    EXPECT_EQ(prefs.get_int("check_ads", 1), 1);
    EXPECT_FLOAT_EQ(prefs.get_float("musicVol", 1), 1);
    EXPECT_TRUE(errors_.empty());
    // Opening and reading create nothing on disk; with no value set there is nothing to save,
    // either.
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(FilePrefsTest, ValuesSurviveWithTheirExactBits) {
    // Values that a detour through decimal text or an ordinary comparison could spoil: 0.1 has no
    // exact binary form, -0.0 compares equal to 0, 1e-45 is the smallest denormal, the next is the
    // largest finite float, and a NaN is not even equal to itself.
    const float values[] = {0.25f, 0.1f, -0.0f, 1e-45f, 3.4028235e38f, std::nanf("")};
    {
        FilePrefs prefs(file(), sink());
        // The lowest int32 has no positive counterpart in the type, so a reader that parsed the
        // digits first and negated afterwards would overflow.
        prefs.set("check_ads", std::int32_t{INT32_MIN});
        for (std::size_t i = 0; i < std::size(values); ++i) prefs.set("f" + std::to_string(i), values[i]);
        prefs.flush();
    }
    FilePrefs again(file(), sink());
    EXPECT_EQ(again.get_int("check_ads", 0), INT32_MIN);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // Comparing bits tells -0.0 from 0 and lets a NaN match itself. The default 7 is not in
        // the list, so a lost entry can't pass for a kept one.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(again.get_float("f" + std::to_string(i), 7)),
                  std::bit_cast<std::uint32_t>(values[i]))
            << i;
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(FilePrefsTest, ATextValueSurvivesAndAnOverlongOneIsDropped) {
    {
        FilePrefs prefs(file(), sink());
        prefs.set("language", std::string("en+ur"));
        prefs.flush();
    }
    EXPECT_EQ(FilePrefs(file(), sink()).get_string("language", "en"), "en+ur");
    EXPECT_EQ(FilePrefs(file(), sink()).get_int("language", 3), 3);  // a text is no number
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before the next store opens. The second entry shows that one bad value does not take its
    // neighbours with it.
    std::ofstream(file()) << R"({"language": {"string": ")" << std::string(300, 'x') << R"("}, "kiosk": {"int": 1}})";
    FilePrefs long_text(file(), sink());
    EXPECT_EQ(long_text.get_string("language", "en"), "en");
    EXPECT_EQ(long_text.get_int("kiosk", 0), 1);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("\"language\""), std::string::npos) << errors_[0];
}

TEST_F(FilePrefsTest, WritesAreCoalescedUntilFlushAndFlushedOnDestruction) {
    {
        FilePrefs prefs(file(), sink());
        prefs.set("musicVol", 0.5f);
        prefs.set("musicVol", 0.75f);
        // Neither set has touched the disk. The file appears when the block ends and the
        // destructor saves, and it holds the later value, 0.75.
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
    // The first flush creates the file and the second replaces it, so a temporary left by either
    // would show up in this listing.
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
}

TEST_F(FilePrefsTest, CorruptFileIsMovedAsideReportedOnceAndReadAsEmpty) {
    const char nul_text[] = "{\"check_ads\": {\"int\": 3}}\0 {\"musicVol\": 1";
    // The length is given because a string built from the bare pointer would stop at the NUL in
    // the middle. The minus 1 drops the literal's own terminator.
    const std::string with_nul(nul_text, sizeof nul_text - 1);
    // A text cut short, valid JSON that is not an object, and a complete object with bytes after a
    // NUL. In the last, the part before the NUL would parse by itself and give check_ads as 3, so
    // reading the default 1 shows that the tail is not ignored.
    for (const std::string& text : {std::string("{\"check_ads\": "), std::string("[1, 2]"), with_nul}) {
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
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the end of the name varies.
        for (auto& e : fs::directory_iterator(dir_))
            aside += e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0;
        EXPECT_EQ(aside, 1) << text;
    }
    // The loop clears the errors in each round, so this is the line for the NUL text. The object
    // before it, {"check_ads": {"int": 3}}, is 25 characters long, which puts the NUL at offset
    // 25.
    EXPECT_NE(errors_[0].find("a NUL byte at offset 25"), std::string::npos) << errors_[0];
}

TEST_F(FilePrefsTest, ACorruptFileThatCannotBeMovedAsideIsReportedAsNotMoved) {
    std::ofstream(file()) << "{";
    // A directory in the way of every name the file could be moved to.
    auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The name ends in the time in seconds, so five seconds in a row are blocked in case the clock
    // moves on before the store opens. A plain file can't be renamed onto a folder.
    for (auto t = now; t < now + 5; ++t) {
        auto in_the_way = dir_ / ("prefs.json.corrupt-" + std::to_string(t));
        fs::create_directories(in_the_way);
        std::ofstream(in_the_way / "keep");
    }
    FilePrefs prefs(file(), sink());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("could not be moved to"), std::string::npos) << errors_[0];
    EXPECT_EQ(errors_[0].find("; moved to"), std::string::npos) << errors_[0];
    EXPECT_TRUE(fs::exists(file()));
}

TEST_F(FilePrefsTest, BadEntriesAreReportedAndDroppedAndTheGoodOnesKept) {
    // One good entry, the bits of 0.5, among four bad ones: a text where a number belongs, digits
    // that are not hex, 4294967296 (2 to the 32nd, too big for an int32), and a bare 3 with no
    // type around it.
    std::ofstream(file()) << R"({"musicVol": {"float_bits": "3f000000"}, "check_ads": {"int": "x"},
                                 "soundVol": {"float_bits": "zz"}, "n": {"int": 4294967296}, "k": 3})";
    FilePrefs prefs(file(), sink());
    EXPECT_EQ(prefs.get_float("musicVol", 1), 0.5f);
    EXPECT_EQ(prefs.values().size(), 1u);
    ASSERT_EQ(errors_.size(), 4u);
    for (const char* key : {"\"check_ads\"", "\"soundVol\"", "\"n\"", "\"k\""}) {
        // Four errors in all and exactly one for each key mean one line per bad entry, in whatever
        // order they come.
        int naming = 0;
        for (auto& e : errors_) naming += e.find(key) != std::string::npos;
        EXPECT_EQ(naming, 1) << key;
    }
    // Bad entries alone do not make the file corrupt, so it is not moved aside.
    EXPECT_TRUE(fs::exists(file()));
}

TEST_F(FilePrefsTest, AFailedSaveStaysDueAndIsReportedOnceUntilItSucceeds) {
    FilePrefs prefs(file(), sink());
    prefs.set("musicVol", 0.25f);
    fs::create_directories(file() / "in-the-way");  // nothing can be renamed over a full folder
    prefs.flush();
    prefs.flush();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("could not save preferences"), std::string::npos) << errors_[0];
    EXPECT_TRUE(fs::is_directory(file()));
    fs::remove_all(file());
    // Nothing was set since the failure, so this save happens only because the earlier value is
    // still due.
    prefs.flush();
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_EQ(FilePrefs(file(), sink()).get_float("musicVol", 1), 0.25f);
}

TEST_F(FilePrefsTest, ALinkIsFollowedAndStaysALink) {
    fs::create_directories(dir_ / "real");
    // The target is relative to the link's own folder and does not exist yet, so the first save
    // has to go through a dangling link.
    fs::create_symlink("real/kept.json", file());
    {
        FilePrefs prefs(file(), sink());
        prefs.set("musicVol", 0.5f);
        prefs.flush();
        // Saved by the destructor, this time over a target that exists.
        prefs.set("musicVol", 0.75f);
    }
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(FilePrefs(dir_ / "real/kept.json", sink()).get_float("musicVol", 1), 0.75f);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 1);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(FilePrefsTest, AReadOnlyFileIsReadAndNeverReplaced) {
    const std::string text = R"({"musicVol": {"float_bits": "3f000000"}})";
    std::ofstream(file()) << text;
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    {
        FilePrefs prefs(file(), sink());
        EXPECT_EQ(prefs.get_float("musicVol", 1), 0.5f);
        prefs.set("musicVol", 0.75f);
        prefs.flush();
        EXPECT_EQ(prefs.get_float("musicVol", 1), 0.75f);
    }
    // Counted after the block, so the destructor's turn is included: flush and destruction
    // together give one line.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("is read-only"), std::string::npos) << errors_[0];
    std::ifstream in(file());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST(MemoryPrefs, ReadingAKeyAsTheOtherTypeGivesTheDefault) {
    MemoryPrefs prefs;
    prefs.set("musicVol", 0.5f);
    prefs.set("check_ads", std::int32_t{4});
    // Nothing is converted between the types: the stored 4 would come back as 4.0 if it were, and
    // not as the default 9.
    EXPECT_EQ(prefs.get_int("musicVol", 9), 9);
    EXPECT_FLOAT_EQ(prefs.get_float("check_ads", 9), 9);
}

// The file's folder is found through links; a missing folder, or a folder
// where the file would go, fails with the step and the file named.
TEST_F(FilePrefsTest, AnAtomicWriteFollowsTheFoldersLinkAndNamesWhatFailed) {
    fs::create_directories(dir_ / "real");
    fs::create_directory_symlink(dir_ / "real", dir_ / "link");
    std::string why;
    ASSERT_TRUE(write_file_atomically(dir_ / "link" / "a.json", "{}", &why)) << why;
    std::ifstream in(dir_ / "real" / "a.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{}");
    fs::create_directories(dir_ / "real" / "taken" / "inside");
    const std::pair<fs::path, std::string> failures[] = {
        {dir_ / "missing" / "a.json", "create a temporary file beside "},
        {dir_ / "real" / "taken", "rename a temporary file to "},
    };
    for (const auto& [file, step] : failures) {
        EXPECT_FALSE(write_file_atomically(file, "{}", &why)) << file;
        EXPECT_TRUE(why.starts_with(step + file.string() + ": ")) << why;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 2)
        << "a.json and taken, no temporary file left";
}

// Two programs saving one file at once (a second start of the app does this):
// every save succeeds and a reader only ever sees one writer's whole text.
TEST_F(FilePrefsTest, TwoWritersOfOneFileNeverTearIt) {
    const std::string a(4000, 'a'), b(3000, 'b');
    // Written before the reader starts, since a missing file would read as an empty text and count
    // as torn.
    ASSERT_TRUE(write_file_atomically(file(), a, nullptr));
    std::atomic<bool> done{false};
    std::atomic<int> failed{0};
    auto writer = [&](const std::string& text) {
        for (int i = 0; i < 300; ++i)
            if (!write_file_atomically(file(), text, nullptr)) ++failed;
    };
    std::thread reader([&] {
        while (!done) {
            std::ifstream in(file(), std::ios::binary);
            std::string seen((std::istreambuf_iterator<char>(in)), {});
            if (seen != a && seen != b) ADD_FAILURE() << "read " << seen.size() << " bytes of a torn file";
        }
    });
    std::thread first(writer, a), second(writer, b);
    first.join();
    second.join();
    // Set after both writers are joined, so the reader runs for as long as they write, and before
    // its own join, which would otherwise wait forever.
    done = true;
    reader.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no temporary file left
}

// Two copies of the program on one preference file (a second start of the
// app): each keeps the settings the other made.
TEST_F(FilePrefsTest, TwoProgramsOnOneFileKeepEachOthersSettings) {
    // Both open while there is no file, so neither has the other's settings from the start. The
    // second must pick up musicVol when it saves, and the first must not drop soundVol when it
    // saves again.
    FilePrefs first(file(), sink()), second(file(), sink());
    first.set("musicVol", 0.25f);
    first.flush();
    second.set("soundVol", 0.5f);
    second.flush();
    first.set("kiosk", std::int32_t{1});
    first.flush();
    FilePrefs again(file(), sink());
    EXPECT_EQ(again.get_float("musicVol", 1), 0.25f);
    EXPECT_EQ(again.get_float("soundVol", 1), 0.5f);
    EXPECT_EQ(again.get_int("kiosk", 0), 1);
    EXPECT_EQ(second.get_float("musicVol", 1), 0.25f) << "the second takes up what the first saved";
    EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace kc::testkit
