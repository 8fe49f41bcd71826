#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "app/lessons/lessons.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

using Lines = std::vector<std::string>;

const ClassRegistry& board_classes() { return classes_of<register_letter_board>(); }

// A board whose Alifaudio holds `channels` entries (board/c0, board/c1, ...),
// next to a background music channel that the board must leave alone.
std::string board_scene(int channels, std::optional<int> missing_entry = std::nullopt) {
    std::string entries, nodes = R"({"name": "music", "audio": {}})";
    for (int i = 0; i < channels; ++i) {
        std::string path = "\"board/c" + std::to_string(i) + "\"";
        entries += (i ? ", " : "") + (missing_entry == i ? std::string("null") : path);
        nodes += R"(, {"name": "c)" + std::to_string(i) + R"(", "audio": {}})";
    }
    return R"({"nodes": [{"name": "board", "controllers": [{"class": "audioManager", "fields": {"Alifaudio": [)" +
           entries + "]}}], \"children\": [" + nodes + "]}]}";
}

// "stop board/cI" for I in [from, to) except `skip`, then the given ending.
Lines stops(int from, int to, int skip, const std::string& ending) {
    Lines out;
    for (int i = from; i < to; ++i)
        if (i != skip) out.push_back("stop board/c" + std::to_string(i));
    out.push_back(ending);
    return out;
}

Lines press(const std::string& scene, const std::string& letter) {
    auto r = run_trace(board_classes(), scene, "call audioManager." + letter);
    EXPECT_EQ(r.status, 0) << r.errors;
    return without_frames(r.lines);
}

TEST(LetterBoard, EachLetterSilencesTheOthersAndPlaysItsOwnChannelInTableOrder) {
    const Lines letters = {"alif", "bay",  "pay",  "tay",   "ttay", "saayy", "jeem", "chay", "hay",  "khay",
                           "dal",  "ddd",  "zaal", "ray",   "RRy",  "zay",   "yah",  "seen", "sheen", "swad",
                           "zwadl", "toy", "zoy",  "aen",   "gaenl", "fay",  "kaf",  "qaf",  "gaf",  "laam",
                           "meem", "noon", "wow",  "hhh",   "hamza", "choti", "bri"};
    const std::string scene = board_scene(37);
    for (int k = 0; k < 37; ++k) {
        EXPECT_EQ(press(scene, letters[k]), stops(0, 37, k, "play board/c" + std::to_string(k))) << letters[k];
    }
}

TEST(LetterBoard, PressingALetterTwicePlaysItAgainWithoutStoppingIt) {
    auto r = run_trace(board_classes(), board_scene(3), "call audioManager.bay\ncall audioManager.bay");
    EXPECT_EQ(without_frames(r.lines), (Lines{"stop board/c0", "stop board/c2", "play board/c1", "stop board/c0",
                                              "stop board/c2", "play board/c1"}));
}

// The first 26 letters stop the whole array, the last 11 indices 0 to 36,
// whatever the array holds; a channel past the end stops the press there.
TEST(LetterBoard, StopBoundsWithShorterAndLongerArrays) {
    struct Case {
        const char* letter;
        int channels;
        Lines expected;
    };
    const Case cases[] = {
        {"alif", 20, stops(1, 20, 0, "play board/c0")},
        {"alif", 40, stops(1, 40, 0, "play board/c0")},
        {"fay", 20, stops(0, 20, 25, "stopped audioManager.fay: Alifaudio[25] out of range (20 entries)")},
        {"fay", 40, stops(0, 40, 25, "play board/c25")},
        {"kaf", 20, stops(0, 20, 26, "stopped audioManager.kaf: Alifaudio[20] out of range (20 entries)")},
        {"kaf", 40, stops(0, 37, 26, "play board/c26")},
        {"bri", 20, stops(0, 20, 36, "stopped audioManager.bri: Alifaudio[20] out of range (20 entries)")},
        {"bri", 40, stops(0, 37, 36, "play board/c36")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(press(board_scene(c.channels), c.letter), c.expected) << c.letter << " on " << c.channels;
    }
}

TEST(LetterBoard, AMissingArrayOrEntryStopsThePressWhereItIsUsed) {
    EXPECT_EQ(press(board_scene(37, 3), "alif"),
              (Lines{"stop board/c1", "stop board/c2", "stopped audioManager.alif: Alifaudio[3] is missing"}));
    const std::string no_array =
        R"({"nodes": [{"name": "board", "controllers": [{"class": "audioManager", "fields": {}}]}]})";
    EXPECT_EQ(press(no_array, "alif"), (Lines{"stopped audioManager.alif: Alifaudio is missing"}));
    EXPECT_EQ(press(no_array, "kaf"), (Lines{"stopped audioManager.kaf: Alifaudio is missing"}));
}

}  // namespace
}  // namespace kc::testkit
