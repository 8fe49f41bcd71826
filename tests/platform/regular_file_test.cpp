// Whatever sits in a file's place (a FIFO, a device, a folder), reading it
// never blocks the program: it is refused with one reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/prefs.h"
#include "platform/regular_file.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

// Each test gets a new folder with a directory, a FIFO and a twelve-byte file in it. The process
// id in the name keeps test programs running at the same time apart, and the remove_all before
// creation clears what an earlier process with the same id may have left.
class NotAFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kidcards-not-a-file-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "folder");
        // The test opens no writer on this FIFO, so an ordinary blocking open for reading would
        // wait without end.
        ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
        std::ofstream(dir_ / "plain") << "twelve bytes";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// The limit is inclusive: the twelve-byte file is refused at 11 and read at 12. The last call also
// passes no place for a reason.
TEST_F(NotAFile, OnlyAPlainFileWithinItsLimitIsRead) {
    struct Case {
        fs::path file;
        std::size_t limit;
        const char* why;
    } cases[] = {
        {dir_ / "fifo", 100, "not a plain file"},   {"/dev/zero", 100, "not a plain file"},
        {dir_ / "folder", 100, "not a plain file"}, {dir_ / "missing", 100, "No such file"},
        {dir_ / "plain", 11, "more than the 11"},
    };
    for (auto& c : cases) {
        std::string why;
        EXPECT_FALSE(read_regular_file(c.file, c.limit, &why)) << c.file;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.file << ": " << why;
    }
    EXPECT_EQ(read_regular_file(dir_ / "plain", 12, nullptr), "twelve bytes");
}

TEST_F(NotAFile, AFifoInPlaceOfThePreferencesOrTheSceneIsOneErrorNotAHang) {
    std::vector<std::string> errors;
    FilePrefs prefs(dir_ / "fifo", [&](const std::string& e) { errors.push_back(e); });
    // The unreadable file gives the caller's default, 0.5, and the reason goes to the callback,
    // once.
    EXPECT_EQ(prefs.get_float("musicVol", 0.5f), 0.5f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not a plain file"), std::string::npos) << errors[0];

    std::ostringstream trace;
    HeadlessBackend backend(trace);
    MemoryPrefs memory;
    ClassRegistry classes;
    Engine engine(backend, memory, classes);
    try {
        engine.load_file((dir_ / "fifo").string());
        // Reached only if load_file returns; the refusal has to arrive as an exception.
        ADD_FAILURE() << "a FIFO loaded as a scene";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("not a plain file"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace kc
