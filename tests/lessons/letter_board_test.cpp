#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "app/lessons/lessons.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

using Lines = std::vector<std::string>;

const ClassRegistry& board_classes() { return classes_of<register_letter_board>(); }

// A board whose Alifaudio holds `channels` entries (board/c0, board/c1, ...),
// next to a background music channel that the board must leave alone; with
// `lit`, a light for each (board/lit0, ...).
std::string board_scene(int channels, std::optional<int> missing_entry = std::nullopt, bool lit = false) {
    std::string entries, lights, nodes = R"({"name": "music", "audio": {}})";
    for (int i = 0; i < channels; ++i) {
        std::string n = std::to_string(i), path = "\"board/c" + n + "\"";
        entries += (i ? ", " : "") + (missing_entry == i ? std::string("null") : path);
        nodes += R"(, {"name": "c)" + n + R"(", "audio": {}})";
        if (!lit) continue;
        lights += (i ? ", " : "") + std::string("\"board/lit") + n + "\"";
        nodes += R"(, {"name": "lit)" + n + R"(", "shown": false})";
    }
    std::string fields = R"("Alifaudio": [)" + entries + "]" + (lit ? R"(, "lights": [)" + lights + "]" : "");
    return R"({"nodes": [{"name": "board", "controllers": [{"class": "audioManager", "fields": {)" + fields +
           "}}], \"children\": [" + nodes + "]}]}";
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
    const Lines letters = {"alif",  "bay",  "pay",  "tay", "ttay",  "saayy", "jeem", "chay", "hay",   "khay",
                           "dal",   "ddd",  "zaal", "ray", "RRy",   "zay",   "yah",  "seen", "sheen", "swad",
                           "zwadl", "toy",  "zoy",  "aen", "gaenl", "fay",   "kaf",  "qaf",  "gaf",   "laam",
                           "meem",  "noon", "wow",  "hhh", "hamza", "choti", "bri"};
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

// Only the letter pressed last is lit, for lit_seconds from its last press.
TEST(LetterBoard, ThePressedLetterLightsUpForAMoment) {
    auto lit_lines = [](const std::string& script) {
        auto r = run_trace(board_classes(), board_scene(3, std::nullopt, true), script);
        EXPECT_EQ(r.status, 0) << r.errors;
        Lines out;
        for (const auto& l : r.lines)
            if (l.find("lit") != std::string::npos || l.starts_with("frame ")) out.push_back(l);
        return out;
    };
    // 0.6 s is 36 frames: pressed at frame 0, dimmed at frame 36.
    Lines once = lit_lines("call audioManager.alif\nwait 1");
    EXPECT_EQ(once.front(), "show board/lit0");
    auto hidden = std::find(once.begin(), once.end(), "hide board/lit0");
    ASSERT_NE(hidden, once.end());
    EXPECT_EQ(*(hidden - 1), "frame 36");
    EXPECT_EQ(std::count(once.begin(), once.end(), "hide board/lit0"), 1);

    EXPECT_EQ(without_frames(lit_lines("call audioManager.alif\ntick\ncall audioManager.bay\nwait 1")),
              (Lines{"show board/lit0", "hide board/lit0", "show board/lit1", "hide board/lit1"}));
    // Pressed again before it dims: lit until 0.6 s after the second press.
    Lines twice = lit_lines("call audioManager.bay\nwait 0.5\ncall audioManager.bay\nwait 1");
    EXPECT_EQ(without_frames(twice), (Lines{"show board/lit1", "show board/lit1", "hide board/lit1"}));
    EXPECT_EQ(*(std::find(twice.begin(), twice.end(), "hide board/lit1") - 1), "frame 66");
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
