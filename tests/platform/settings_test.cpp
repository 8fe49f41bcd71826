/*
 * Checks the table of stored settings against its documentation and against the preference store.
 * The README's rows are collected by key and compared, as whole lines, with rows built from the
 * table, in both directions. The other tests write and read settings through an in-memory store
 * and fix the stored form, the defaults, the meaning of a switch and the behaviour of a cached
 * setting.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/prefs.h"
#include "platform/settings.h"

namespace kc {
namespace {

// Marks where the table starts in README.md and is compared exactly, so changing a space in that
// heading makes the table count as missing.
const std::string kReadmeHeader = "| key | type | default | meaning |";

// Gives the row as README.md must hold it, one space on each side of every bar. The comparison is
// by character, so cells padded to line up would not match.
std::string row_text(const settings::Row& row) {
    std::ostringstream out;
    out << "| " << row.key << " | " << row.type << " | " << row.fallback << " | " << row.meaning << " |";
    return out.str();
}

// The rows of README.md's table of stored settings, by key, as written there.
std::map<std::string, std::string> readme_rows() {
    std::ifstream in(std::string(KIDCARDS_TEST_FIXTURES) + "/../../README.md");
    EXPECT_TRUE(in) << "cannot read README.md from the source tree";
    std::map<std::string, std::string> rows;
    std::string line;
    // Ends at the heading or at the end of the file; the check below tells the two apart.
    while (std::getline(in, line) && line != kReadmeHeader) {}
    EXPECT_EQ(line, kReadmeHeader) << "README.md has no table of stored settings";
    std::getline(in, line);  // the |---| line
    // The table ends with the first line that does not begin with a bar and a space.
    while (std::getline(in, line) && line.rfind("| ", 0) == 0) {
        // For "| muted | ..." the first " |" is at 7, so the key is the 7 - 2 = 5 characters from
        // position 2.
        std::string key = line.substr(2, line.find(" |") - 2);
        EXPECT_TRUE(rows.emplace(key, line).second) << "README.md lists \"" << key << "\" twice";
    }
    return rows;
}

TEST(Settings, ReadmeListsEveryStoredSettingAsTheTableHasIt) {
    std::map<std::string, std::string> documented = readme_rows();
    std::set<std::string> keys;
    for (const settings::Row& row : settings::table()) {
        EXPECT_TRUE(keys.insert(std::string(row.key)).second) << "two rows for " << row.key;
        auto it = documented.find(std::string(row.key));
        if (it == documented.end())
            ADD_FAILURE() << "README.md has no row for \"" << row.key << "\"; it should read:\n" << row_text(row);
        else EXPECT_EQ(it->second, row_text(row)) << "README.md's row differs from platform/settings.def";
    }
    // The other direction: a row left in the README after its setting is gone fails here.
    for (const auto& [key, line] : documented)
        EXPECT_TRUE(keys.count(key)) << "README.md lists \"" << key << "\", which the settings table does not have";
}

// What is in prefs.json stays as it was: the same keys and encodings.
TEST(Settings, WrittenAsThePreferenceFileHasThem) {
    MemoryPrefs prefs;
    settings::musicVol.write(prefs, 0.5f);
    settings::soundVol.write(prefs, 0.25f);
    settings::check_ads.write(prefs, INT32_MIN);
    settings::kiosk.write(prefs, 1);
    settings::kiosk_ads.write(prefs, 0);
    settings::muted.write(prefs, 1);
    // Keys come out sorted, not in the order written. A float is kept as its bit pattern, 3f000000
    // for 0.5, with the readable number beside it.
    EXPECT_EQ(prefs_text(prefs.values()), R"({
  "check_ads": {
    "int": -2147483648
  },
  "kiosk": {
    "int": 1
  },
  "kiosk_ads": {
    "int": 0
  },
  "musicVol": {
    "float_bits": "3f000000",
    "value": 0.5
  },
  "muted": {
    "int": 1
  },
  "soundVol": {
    "float_bits": "3e800000",
    "value": 0.25
  }
}
)");
}

TEST(Settings, AbsentOrOfTheOtherTypeReadsTheDefault) {
    MemoryPrefs prefs;
    EXPECT_EQ(settings::musicVol.read(prefs), 1.0f);
    EXPECT_EQ(settings::check_ads.read(prefs), 1);
    EXPECT_FALSE(settings::kiosk.on(prefs));
    // Each key now holds the other type. None is converted: the stored integer 0 does not mute the
    // music, and the float 1.0 does not turn the kiosk switch on.
    prefs.set("musicVol", PrefValue(std::int32_t{0}));
    prefs.set("check_ads", PrefValue(4.0f));
    prefs.set("kiosk", PrefValue(1.0f));
    EXPECT_EQ(settings::musicVol.read(prefs), 1.0f);
    EXPECT_EQ(settings::check_ads.read(prefs), 1);
    EXPECT_FALSE(settings::kiosk.on(prefs));
}

TEST(Settings, OnlyOneTurnsASwitchOn) {
    MemoryPrefs prefs;
    // Nonzero is not enough. -1 and INT32_MIN + 1 also have their lowest bit set, so a test of
    // that bit would wrongly turn them on.
    for (auto [stored, on] : {std::pair{0, false}, {1, true}, {2, false}, {-1, false}, {INT32_MIN + 1, false}}) {
        settings::muted.write(prefs, stored);
        EXPECT_EQ(settings::muted.on(prefs), on) << stored;
    }
}

TEST(Settings, ACachedSettingFollowsEveryChange) {
    MemoryPrefs prefs;
    // One cached object serves all the reads below, so a value kept too long shows up as a wrong
    // result.
    settings::Cached<float> music(settings::musicVol);
    EXPECT_EQ(music.read(prefs), 1.0f);
    settings::musicVol.write(prefs, 0.5f);
    EXPECT_EQ(music.read(prefs), 0.5f);
    // Set directly in the store and with the wrong type: the cache must go back to the default 1.0
    // and not keep the last good value, 0.5.
    prefs.set("musicVol", PrefValue(std::int32_t{3}));
    EXPECT_EQ(music.read(prefs), 1.0f);
    MemoryPrefs other;
    settings::musicVol.write(other, 0.75f);
    EXPECT_EQ(music.read(other), 0.75f) << "a second store is read, not the first one's value";
}

}  // namespace
}  // namespace kc
