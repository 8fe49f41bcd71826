// A program killed while it writes a sticker loses at most that sticker: the
// book on disk is the book after some number of stickers, never a mix. A
// child process gives stickers one after another, each saved as the game
// saves it (one page's count, then the store's save); the test kills it at
// random moments and reads the book back. KIDCARDS_KILLS sets the number of
// kills (50 by default).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/lessons/stickers.h"
#include "platform/prefs.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

const int kPages = int(sticker_pages().size());
const int kFull = kPages * sticker_places;

// After `given` stickers, page p holds this many: they go round the pages.
int held_after(int given, int p) { return std::min(sticker_places, given / kPages + (p < given % kPages ? 1 : 0)); }

[[noreturn]] void give_forever(const fs::path& file, int ready) {
    for (bool first = true;; first = false) {
        FilePrefs prefs(file, [](const std::string&) {});
        for (int given = 0; given < kFull; ++given) {
            const StickerPage& page = sticker_pages()[std::size_t(given % kPages)];
            page.count->write(prefs, held_after(given + 1, given % kPages));
            prefs.flush();
            if (first && given == 0 && ::write(ready, "s", 1) != 1) ::_exit(1);
        }
        for (const StickerPage& page : sticker_pages()) page.count->write(prefs, 0);
        prefs.flush();
    }
}

// The number of stickers the book on disk is the book after, or -1.
int stickers_in(const PrefStore& prefs) {
    for (int given = 0; given <= kFull; ++given) {
        bool same = true;
        for (int p = 0; p < kPages && same; ++p)
            same = sticker_pages()[std::size_t(p)].count->read(prefs) == held_after(given, p);
        if (same) return given;
    }
    return -1;
}

TEST(StickerKill, AKillDuringASaveLosesAtMostThatSticker) {
    const char* env = std::getenv("KIDCARDS_KILLS");
    const int kills = env ? std::atoi(env) : 50;
    fs::path dir = fs::temp_directory_path() / ("kidcards-sticker-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.json";
    std::mt19937 random(2026);
    std::uniform_int_distribution<int> delay_us(0, 20000);
    for (int kill = 0; kill < kills; ++kill) {
        fs::remove(file);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) give_forever(file, ready[1]);
        char saved = 0;
        ASSERT_EQ(::read(ready[0], &saved, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        ::usleep(static_cast<useconds_t>(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        std::vector<std::string> errors;
        FilePrefs book(file, [&](const std::string& e) { errors.push_back(e); });
        ASSERT_TRUE(errors.empty()) << "kill " << kill << ": " << errors.front();
        EXPECT_GE(stickers_in(book), 0) << "kill " << kill << ": the book on disk is no book after N stickers";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kc
