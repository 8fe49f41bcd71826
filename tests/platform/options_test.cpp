/*
 * Passes argument lists to parse_command_line and checks what comes back: options when the line is
 * accepted, otherwise a message and an exit status. The has_window flag stands for a build with or
 * without a window, which changes the options that are known and the help that is printed. Tests
 * look at options before reading through it, because a refused line leaves it empty.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/options.h"

namespace kc {
namespace {

// Puts the program name in front, as argv[0] would be. The list is a copy, so the caller's case is
// unchanged. No null pointer follows the last argument, so the parser must go by the count.
ParsedCommandLine parse(std::vector<const char*> args, bool has_window = true) {
    args.insert(args.begin(), "kidcards");
    return parse_command_line(int(args.size()), args.data(), has_window, "1.2.3");
}

TEST(CommandLine, OneTableReadsBothModes) {
    // The lone "-" must be taken as the value of --script and not as another option.
    auto headless = parse({"--scene", "s.json", "--headless", "--content", "c", "--script", "-"});
    ASSERT_TRUE(headless.options) << headless.message;
    EXPECT_TRUE(headless.options->headless);
    EXPECT_EQ(headless.options->script, "-");
    EXPECT_EQ(headless.options->scene_file, "s.json");
    EXPECT_EQ(headless.options->content_dir, "c");

    auto window = parse({"--content", "c", "--size", "640x480", "--mute"});
    ASSERT_TRUE(window.options) << window.message;
    EXPECT_FALSE(window.options->headless);
    EXPECT_EQ(window.options->content_dir, "c");
    EXPECT_EQ(window.options->width, 640);
    EXPECT_TRUE(window.options->mute);

    // Running headless needs no window and, as here, no --content or --scene either.
    auto no_window = parse({"--headless", "--script", "a.script"}, false);
    ASSERT_TRUE(no_window.options) << no_window.message;
}

TEST(CommandLine, TheLanguageStartsEitherModeAndAPackIsCheckedInAnyBuild) {
    auto window = parse({"--language", "en+ur"});
    ASSERT_TRUE(window.options) << window.message;
    EXPECT_EQ(window.options->language, "en+ur");
    auto headless = parse({"--headless", "--script", "-", "--language", "ur"}, false);
    ASSERT_TRUE(headless.options) << headless.message;
    EXPECT_EQ(headless.options->language, "ur");
    // These are codes that language_codes refuses too; here the refusal must name the option.
    for (const char* bad : {"../ur", "UR", "en+"}) {
        auto p = parse({"--language", bad});
        EXPECT_FALSE(p.options) << bad;
        EXPECT_NE(p.message.find("--language takes a pack's folder name"), std::string::npos) << p.message;
    }
    // Checking a pack is a job of its own: it is accepted without a window and without --headless,
    // where an empty command line would be refused.
    auto check = parse({"--check-pack", "content/lang/ur", "--content", "c"}, false);
    ASSERT_TRUE(check.options) << check.message;
    EXPECT_EQ(check.options->check_pack, "content/lang/ur");
}

TEST(CommandLine, RefusesAnOptionOfTheOtherModeWithStatusTwo) {
    struct Case {
        std::vector<const char*> args;
        bool has_window;
        const char* says;
    };
    // The build decides the wording: --size is unknown where there is no window, while
    // --fullscreen in a build that has one is known but refused beside --headless. An empty line
    // fails only without a window.
    const Case cases[] = {
        {{"--headless", "--script", "-", "--fullscreen"}, true, "--fullscreen is not for --headless"},
        {{"--script", "a.script"}, true, "--script is only for --headless"},
        {{"--headless"}, true, "--headless needs --script"},
        {{"--headless", "--script", "-", "--size", "9x9"}, false, "unknown option --size"},
        {{}, false, "this build has no window"},
        {{"--content"}, true, "--content needs a value"},
    };
    for (const Case& c : cases) {
        auto p = parse(c.args, c.has_window);
        EXPECT_FALSE(p.options) << c.says;
        EXPECT_EQ(p.status, 2) << c.says;
        // Searches for the text instead of comparing the whole message, so other text may stand
        // around the error.
        EXPECT_NE(p.message.find(std::string("error: ") + c.says), std::string::npos) << p.message;
    }
}

TEST(CommandLine, HelpAndVersionWinWhereverTheyStand) {
    // --loud is no known option and comes first, yet help still wins and the status is 0.
    auto help = parse({"--loud", "--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* listed : {"--headless", "--script FILE|-", "--content DIR", "--click PATH@FRAME", "tick [N]",
                               "camera ORTHOGRAPHIC_SIZE"})
        EXPECT_NE(help.message.find(listed), std::string::npos) << listed;
    std::istringstream lines(help.message);
    // Keeps each help line within 80 bytes, so it fits a terminal of 80 columns.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;

    auto headless_help = parse({"--help"}, false);
    EXPECT_EQ(headless_help.message.find("--fullscreen"), std::string::npos) << "no window options without a window";

    auto dump = parse({"--dump-lessons"}, false);
    ASSERT_TRUE(dump.options) << dump.message;
    EXPECT_TRUE(dump.options->dump_lessons) << "the lesson table is printed by a build without a window too";

    // --headless without --script is an error by itself; --version has to be answered before that
    // check.
    auto version = parse({"--headless", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.message, "kidcards 1.2.3\n");
}

}  // namespace
}  // namespace kc
