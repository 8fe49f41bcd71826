#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/content_dir.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

// A prefix with bin/ for the program and, on request, content beside it or
// under share/kidcards.
class ContentDir : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("kidcards-content-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(bin());
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string bin() const { return (root_ / "bin").string(); }
    std::string with_scene(const fs::path& dir) {
        fs::create_directories(dir);
        std::ofstream(dir / "scene.json") << "{}";
        return dir.string();
    }

    fs::path root_;
};

TEST_F(ContentDir, BesideTheProgramComesBeforeTheInstalledShareFolder) {
    std::string installed = with_scene(root_ / "share" / "kidcards");
    EXPECT_EQ(find_content("", bin()), installed);
    std::string beside = with_scene(root_ / "bin" / "content");
    EXPECT_EQ(find_content("", bin()), beside);
}

TEST_F(ContentDir, AnExplicitFolderIsTheOnlyOneLookedIn) {
    with_scene(root_ / "bin" / "content");
    std::string mine = with_scene(root_ / "mine");
    EXPECT_EQ(find_content(mine, bin()), mine);
    try {
        find_content((root_ / "empty").string(), bin());
        FAIL() << "an explicit folder without a scene is refused";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("empty"), std::string::npos) << e.what();
    }
}

TEST_F(ContentDir, NoContentNamesEveryPlaceSearched) {
    fs::create_directories(root_ / "bin" / "content");  // a folder without a scene is not content
    try {
        find_content("", bin());
        FAIL() << "no content found";
    } catch (const std::runtime_error& e) {
        std::string message = e.what();
        for (const auto& place : content_candidates(bin()))
            EXPECT_NE(message.find(place), std::string::npos) << message;
        EXPECT_NE(message.find("--content"), std::string::npos) << message;
    }
    EXPECT_EQ(content_candidates(bin()).back(), (root_ / "share" / "kidcards").string());
}

TEST(ProgramDir, IsTheFolderOfTheRunningProgram) {
    fs::path dir = program_dir(nullptr);
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(fs::is_regular_file(dir / "platform_tests")) << dir;
}

}  // namespace
}  // namespace kc
