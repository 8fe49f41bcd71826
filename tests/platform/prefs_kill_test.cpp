// A program killed at any moment while it saves leaves the old values or the
// new ones, never an empty or a broken file. A child process saves in a loop;
// the test kills it at random moments and reads back what is on disk.
// KIDCARDS_KILLS sets the number of kills (200 by default).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/prefs.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

// Every save writes one generation: the same number in three entries. After
// the first save it says so on `ready`, so that the kill lands among saves.
[[noreturn]] void save_forever(const fs::path& file, int ready) {
    FilePrefs prefs(file, [](const std::string&) {});
    std::int32_t generation = prefs.get_int("generation", 0);
    for (bool first = true;; first = false) {
        ++generation;
        prefs.set("generation", generation);
        prefs.set("musicVol", static_cast<float>(generation) / 4);
        prefs.set("check_ads", -generation);
        prefs.flush();
        if (first && ::write(ready, "s", 1) != 1) ::_exit(1);
    }
}

TEST(PrefsKill, EveryKillLeavesTheOldOrTheNewValues) {
    const char* env = std::getenv("KIDCARDS_KILLS");
    const int kills = env ? std::atoi(env) : 200;
    fs::path dir = fs::temp_directory_path() / ("kidcards-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.json";

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay_us(0, 4000);
    std::int32_t last = 0;
    for (int kill = 0; kill < kills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) save_forever(file, ready[1]);
        char saved = 0;
        ASSERT_EQ(::read(ready[0], &saved, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        ::usleep(static_cast<useconds_t>(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        std::vector<std::string> errors;
        FilePrefs read_back(file, [&](const std::string& e) { errors.push_back(e); });
        ASSERT_TRUE(errors.empty()) << "kill " << kill << ": " << errors.front();
        std::int32_t generation = read_back.get_int("generation", 0);
        ASSERT_GT(generation, last) << "kill " << kill << ": the child saved at least once more";
        ASSERT_EQ(read_back.values().size(), 3u) << "kill " << kill;
        ASSERT_EQ(read_back.get_float("musicVol", -1), static_cast<float>(generation) / 4) << "kill " << kill;
        ASSERT_EQ(read_back.get_int("check_ads", 0), -generation) << "kill " << kill;
        last = generation;
    }
    std::printf("%d kills among saves, %d saves in all\n", kills, last);
    fs::remove_all(dir);
}

// Two programs saving the same file, each its own settings, killed together:
// the file is whole, and holds each one's last save.
[[noreturn]] void save_own_forever(const fs::path& file, const std::string& who, int ready) {
    FilePrefs prefs(file, [](const std::string&) {});
    std::int32_t generation = prefs.get_int(who, 0);
    for (bool first = true;; first = false) {
        ++generation;
        prefs.set(who, generation);
        prefs.set(who + "Vol", static_cast<float>(generation) / 4);
        prefs.flush();
        if (first && ::write(ready, "s", 1) != 1) ::_exit(1);
    }
}

TEST(PrefsKill, TwoProgramsKilledTogetherLeaveBothTheirLastSaves) {
    const char* env = std::getenv("KIDCARDS_KILLS");
    const int kills = (env ? std::atoi(env) : 200) / 2;
    fs::path dir = fs::temp_directory_path() / ("kidcards-kill-two-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.json";
    std::mt19937 random(54321);
    std::uniform_int_distribution<int> delay_us(0, 4000);
    std::map<std::string, std::int32_t> last{{"a", 0}, {"b", 0}};
    for (int kill = 0; kill < kills; ++kill) {
        std::vector<pid_t> children;
        for (auto& [who, _] : last) {
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) save_own_forever(file, who, ready[1]);
            char saved = 0;
            ASSERT_EQ(::read(ready[0], &saved, 1), 1);
            ::close(ready[0]);
            ::close(ready[1]);
            children.push_back(child);
        }
        ::usleep(static_cast<useconds_t>(delay_us(random)));
        for (pid_t child : children) ::kill(child, SIGKILL);
        for (pid_t child : children) ASSERT_EQ(::waitpid(child, nullptr, 0), child);

        std::vector<std::string> errors;
        FilePrefs read_back(file, [&](const std::string& e) { errors.push_back(e); });
        ASSERT_TRUE(errors.empty()) << "kill " << kill << ": " << errors.front();
        for (auto& [who, generation] : last) {
            std::int32_t now = read_back.get_int(who, 0);
            ASSERT_GT(now, generation) << "kill " << kill << ": " << who << "'s last save is there";
            ASSERT_EQ(read_back.get_float(who + "Vol", -1), static_cast<float>(now) / 4) << "kill " << kill;
            generation = now;
        }
    }
    std::printf("%d kills of two programs among saves\n", kills);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kc
