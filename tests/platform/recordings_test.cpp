/*
 * Checks voice recordings from raw samples to whole archives: loudness, trimming and WAV coding
 * first, then the store that keeps a WAV file per key, and its tar export and import. Clips come
 * from sine(), and the Store fixture gives a test its own root folder and gathers the store's
 * messages. Imports run in one call or in two halves, stage_import and finish_import, of which the
 * first may run on another thread. Many tests then look at the folders themselves, for files left
 * over or written outside the store. The last two go through run_script, where the runner looks
 * after the recordings folder.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <sstream>
#include <thread>

#include "platform/headless/runner.h"
#include "platform/recordings.h"
#include "platform/voice.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

// A tone with the same stretch of silence before and after it, so the clip lasts seconds plus
// twice lead: 1.0 with a lead of 0.8 gives 2.6 s.
Clip sine(double hz, double amplitude, double seconds, int rate = 48000, double lead = 0) {
    Clip c{rate, {}};
    auto lead_n = static_cast<std::size_t>(lead * rate), n = static_cast<std::size_t>(seconds * rate);
    c.samples.assign(lead_n, 0.0f);
    for (std::size_t i = 0; i < n; ++i)
        c.samples.push_back(static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / rate)));
    c.samples.insert(c.samples.end(), lead_n, 0.0f);
    return c;
}

TEST(Voice, LoudnessFollowsTheReferenceAndNormalisingReachesTheTarget) {
    // A full-scale 997 Hz sine reads -3.01 LUFS on a mono channel, at any rate.
    EXPECT_NEAR(integrated_loudness(sine(997, 1.0, 2)), -3.01, 0.05);
    EXPECT_NEAR(integrated_loudness(sine(997, 1.0, 2, 22050)), -3.01, 0.05);
    // A tenth of the amplitude is 20 dB less, so -3.01 becomes -23.01.
    EXPECT_NEAR(integrated_loudness(sine(997, 0.1, 2)), -23.01, 0.05);
    // Silence has no finite loudness. Code that works out a gain from this result has to expect an
    // infinity.
    EXPECT_TRUE(std::isinf(integrated_loudness(Clip{48000, std::vector<float>(48000, 0.0f)})));
    // A quiet take is turned up to the target.
    EXPECT_NEAR(integrated_loudness(normalise_loudness(sine(440, 0.02, 1.5))), kVoiceLoudness, 0.05);
    // A loud take is turned down to the target too; a peaky one stops at -1 dBFS.
    EXPECT_NEAR(integrated_loudness(normalise_loudness(sine(440, 0.9, 1.5))), kVoiceLoudness, 0.05);
    // One small sample in a second of silence has next to no loudness, so the gain that would
    // reach the target would push the sample far past full scale. The peak limit has to win: -1
    // dBFS is 10 to the power -1/20, about 0.8913.
    Clip click{48000, std::vector<float>(48000, 0.0f)};
    click.samples[100] = 0.05f;
    float peak = 0;
    for (float s : normalise_loudness(click).samples) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, 0.8913f);
}

TEST(Voice, TrimmingKeepsTheVoiceAndAShortMargin) {
    Clip take = sine(300, 0.3, 1.0, 44100, 0.8);
    Clip trimmed = trim_silence(take);
    // The 0.8 s of silence at each end goes, but for the margin: 1.0 + 2 × 0.05 = 1.1 s.
    EXPECT_NEAR(trimmed.seconds(), 1.1f, 0.03f);  // 50 ms either side
    EXPECT_TRUE(trim_silence(Clip{44100, std::vector<float>(44100, 0.0f)}).samples.empty());
    // A constant 0.001 is not zero, yet it has to count as silence, so the test for silence needs
    // a threshold above zero.
    Clip hiss{44100, std::vector<float>(44100, 0.001f)};
    EXPECT_TRUE(trim_silence(hiss).samples.empty());
    // A long take is cut to the longest there may be.
    EXPECT_LE(prepare_take(sine(300, 0.3, 5.0, 44100)).seconds(), kMaxTakeSeconds);
}

TEST(Voice, WavRoundTripsAndRefusesWhatItCannotRead) {
    Clip c = sine(440, 0.5, 0.1, 22050);
    auto back = decode_wav(encode_wav(c));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rate, 22050);
    ASSERT_EQ(back->samples.size(), c.samples.size());
    for (std::size_t i = 0; i < c.samples.size(); ++i) EXPECT_NEAR(back->samples[i], c.samples[i], 1e-4);
    std::string wav = encode_wav(c);
    // Each case after the first spoils one part of a good file: the opening marker, then the data
    // size at byte 40 (0x7fffffff, low byte first), the format code at 20 (2, where plain PCM is
    // 1) and the sample rate at 24 (16 Hz). The patches holding zero bytes need their length
    // given, or the string would end at the first zero.
    struct Case {
        std::string bytes, why;
    } cases[] = {
        {"", "not a WAV file"},
        {"OggS" + wav.substr(4), "not a WAV file"},
        {wav.substr(0, 40) + std::string("\xff\xff\xff\x7f", 4) + wav.substr(44), "runs past the end"},
        {wav.substr(0, 20) + std::string("\x02\x00", 2) + wav.substr(22), "unsupported sample format"},
        {wav.substr(0, 24) + std::string("\x10\x00\x00\x00", 4) + wav.substr(28), "unsupported sample rate"},
    };
    for (auto& k : cases) {
        std::string why;
        EXPECT_FALSE(decode_wav(k.bytes, &why));
        EXPECT_NE(why.find(k.why), std::string::npos) << why;
    }
}

// A second open() on the same folder stands for the next run of the program, and one on another
// sub-folder for another device. The stores' callbacks capture this, so no store may outlive the
// fixture.
class Store : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps tests running at the same time in separate processes out of each
        // other's folders.
        root = fs::temp_directory_path() / ("kidcards-recordings-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    RecordingStore open(const std::string& sub = "recordings") {
        return RecordingStore(
            root / sub, [this](const std::string& t) { infos.push_back(t); },
            [this](const std::string& t) { errors.push_back(t); });
    }
    // Puts bytes on disk behind the store's back, making missing folders on the way, so that tests
    // can plant broken files and odd archives.
    void write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    fs::path root;
    std::vector<std::string> infos, errors;
};

TEST_F(Store, KeptRecordingsOutliveTheProgramAndRemovingBringsBackTheBuiltInVoice) {
    {
        auto store = open();
        EXPECT_FALSE(store.file_for("cards/goat"));
        EXPECT_TRUE(store.keep("cards/goat", prepare_take(sine(300, 0.2, 1, 44100, 0.3))));
        EXPECT_EQ(store.file_for("cards/goat"), root / "recordings/cards/goat.wav");
    }
    auto store = open();  // the next run of the program
    EXPECT_EQ(store.keys(), std::vector<std::string>{"cards/goat"});
    // One entry in the folder means that the save left no temporary file beside the recording.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "recordings/cards"), fs::directory_iterator()), 1);
    EXPECT_TRUE(store.remove("cards/goat"));
    EXPECT_FALSE(store.file_for("cards/goat"));
    EXPECT_TRUE(errors.empty());
    // A key becomes a path under the store's folder, so whatever could climb out of it, start at
    // the root or leave a part empty is no key.
    for (const char* bad : {"", "../x", "/etc/passwd", "cards/", "cards//goat", "a b", "cards/.."})
        EXPECT_FALSE(RecordingStore::valid_key(bad)) << bad;
    // keep() has to refuse such a key by itself. Its file would land one level above recordings,
    // which is the path checked next.
    EXPECT_FALSE(store.keep("../outside", sine(300, 0.2, 1)));
    EXPECT_FALSE(fs::exists(root / "outside.wav"));
}

TEST_F(Store, ABrokenFileFallsBackWithOneErrorLine) {
    auto store = open();
    // The RIFF and WAVE markers are in their places, so a look at the opening bytes alone would
    // accept this; what follows is no valid chunk. The file arrives after the store was opened.
    write(root / "recordings/cards/cat.wav", "RIFF....WAVEjunk");
    EXPECT_FALSE(store.file_for("cards/cat"));
    // Asking again gives the same answer but no second error line.
    EXPECT_FALSE(store.file_for("cards/cat"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cards/cat.wav is broken"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("playing the built-in voice"), std::string::npos);
}

TEST_F(Store, ExportThenImportOnAnotherDeviceGivesTheSameRecordings) {
    auto home = open();
    home.keep("cards/goat", sine(300, 0.2, 1, 44100));
    home.keep("urdu/00_alif", sine(200, 0.2, 0.5, 44100));
    ASSERT_TRUE(home.export_to(root / "all.tar"));
    auto other = open("other");
    EXPECT_EQ(other.import_from(root / "all.tar"), 2);
    EXPECT_EQ(other.keys(), (std::vector<std::string>{"cards/goat", "urdu/00_alif"}));
    // The expected bytes have been through a decode and a second encode, so the trip through the
    // archive may add no rounding of its own.
    auto a = decode_wav(encode_wav(sine(300, 0.2, 1, 44100)));
    std::ifstream in(root / "other/cards/goat.wav", std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, encode_wav(*a));
}

TEST_F(Store, AnArchiveWithABadEntryIsRefusedWholeAndWritesNothing) {
    std::string good = encode_wav(sine(300, 0.2, 0.5, 44100));
    // Recomputes the checksum of a patched tar header: the sum of its 512 bytes, with the checksum
    // field itself, bytes 148 to 155, counted as spaces, written in octal. Without this the
    // patched archives could be refused for a wrong sum and not for the reason under test.
    auto resum = [](std::string& tar) {
        unsigned sum = 0;
        for (int i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(tar[i]);
        std::snprintf(tar.data() + 148, 8, "%06o", sum);
    };
    std::string tar_of_link = make_tar({{"cards/x.wav", good}});
    tar_of_link[156] = '2';  // a symbolic link
    resum(tar_of_link);
    std::string huge = make_tar({{"cards/x.wav", good}});
    // The size field at byte 124 holds octal digits. This number is 16777215, far more than the
    // data that follows, so the refusal has to come from the size the header states.
    std::snprintf(huge.data() + 124, 12, "%011o", 077777777u);  // 16 MiB said
    resum(huge);
    // Where a good entry comes before the bad one, nothing of the good one may be written either.
    // The archive cut at 700 bytes keeps its 512-byte header and 188 bytes of data. The one with
    // 1001 entries repeats a single name, yet the limit is the expected reason, so the count has
    // to be checked before duplicates.
    struct Case {
        std::string name, archive, why;
    } cases[] = {
        {"parent", make_tar({{"cards/ok.wav", good}, {"../evil.wav", good}}), "not named KEY.wav"},
        {"absolute", make_tar({{"/tmp/evil.wav", good}}), "not named KEY.wav"},
        {"link", tar_of_link, "links are refused"},
        {"huge", huge, "more than the"},
        {"not wav", make_tar({{"cards/x.wav", "hello"}}), "not a WAV file"},
        {"too long", make_tar({{"cards/x.wav", encode_wav(sine(300, 0.2, 10, 8000))}}), "longer than"},
        {"twice", make_tar({{"cards/x.wav", good}, {"cards/x.wav", good}}), "appears twice"},
        {"other file", make_tar({{"cards/x.txt", good}}), "not named KEY.wav"},
        {"cut short", make_tar({{"cards/x.wav", good}}).substr(0, 700), "past the end"},
        {"no sound", make_tar({{"cards/x.wav", encode_wav(Clip{44100, {}})}}), "holds no sound"},
        {"too many", make_tar(std::vector<std::pair<std::string, std::string>>(1001, {"cards/x.wav", good})),
         "more than the 1000"},
    };
    // The store's folder is not emptied between rounds, so a file let in by one case would also
    // fail the later ones.
    for (auto& k : cases) {
        errors.clear();
        write(root / "in.tar", k.archive);
        auto store = open();
        EXPECT_EQ(store.import_from(root / "in.tar"), -1) << k.name;
        ASSERT_EQ(errors.size(), 1u) << k.name;
        EXPECT_NE(errors[0].find(k.why), std::string::npos) << k.name << ": " << errors[0];
        EXPECT_TRUE(store.keys().empty()) << k.name;
        // Where "../evil.wav" would land, counted from the recordings folder.
        EXPECT_FALSE(fs::exists(root / "evil.wav"));
    }
    // A folder in the store that is a link elsewhere is never written through.
    fs::create_directories(root / "elsewhere");
    fs::create_directories(root / "recordings");
    fs::create_directory_symlink(root / "elsewhere", root / "recordings/cards");
    write(root / "in.tar", make_tar({{"cards/x.wav", good}}));
    // The archive is a good one; the linked folder alone makes the import fail.
    auto store = open();
    EXPECT_EQ(store.import_from(root / "in.tar"), -1);
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
}

// Given the keys the scene can play, an archive may hold no other: no more
// entries than the app has voices, and none that nothing would play.
TEST_F(Store, AnImportRefusesTheVoiceOfASoundTheSceneHasNot) {
    std::string good = encode_wav(sine(300, 0.2, 0.5, 44100));
    const std::set<std::string> playable = {"cards/goat", "urdu/00_alif"};
    // The first entry is playable, but it is refused along with the second.
    write(root / "in.tar", make_tar({{"cards/goat.wav", good}, {"cards/nobody.wav", good}}));
    auto store = open();
    EXPECT_EQ(store.import_from(root / "in.tar", &playable), -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("entry \"cards/nobody.wav\" is the voice of no card, line or letter of this app"),
              std::string::npos)
        << errors[0];
    EXPECT_TRUE(store.keys().empty());
    write(root / "in.tar", make_tar({{"cards/goat.wav", good}, {"urdu/00_alif.wav", good}}));
    EXPECT_EQ(store.import_from(root / "in.tar", &playable), 2);
    // A voice under a language's code is the voice of the key after it; a
    // first part that is no one code leaves the key as it is.
    for (const char* key :
         {"Ur/cards/goat", "en+ur/cards/goat", "abcdefghijklmnopqrstu/cards/goat", "ur/cards/nobody"}) {
        // An upper-case letter, two codes joined, and 21 letters are each no code, so the whole
        // key is looked up and not found. The last has a proper code, but the key after it is not
        // playable.
        errors.clear();
        write(root / "in.tar", make_tar({{std::string(key) + ".wav", good}}));
        EXPECT_EQ(store.import_from(root / "in.tar", &playable), -1) << key;
        ASSERT_EQ(errors.size(), 1u) << key;
    }
    // keep() is given no list of playable keys. On import, pa-arab is taken as a language's code
    // and the rest, cards/goat, is playable. With the two imported before, that makes 3.
    store.keep("pa-arab/cards/goat", sine(300, 0.2, 0.5, 44100));
    ASSERT_TRUE(store.export_to(root / "all.tar"));
    auto other = open("other");
    EXPECT_EQ(other.import_from(root / "all.tar", &playable), 3);
    EXPECT_EQ(other.keys(), (std::vector<std::string>{"cards/goat", "pa-arab/cards/goat", "urdu/00_alif"}));
}

// A folder swapped for a link while recordings are kept: the writes go to
// the folder that was opened, or fail, never through the link.
TEST_F(Store, AFolderSwappedForALinkMeanwhileRedirectsNoWrite) {
    auto store = open();
    const Clip voice = sine(300, 0.2, 0.3, 16000);
    // Makes the cards folder, which the swapper needs for its first rename.
    ASSERT_TRUE(store.keep("cards/goat", voice));
    fs::create_directories(root / "elsewhere");
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        const fs::path cards = root / "recordings/cards", aside = root / "recordings/cards-aside";
        const fs::path link = root / "recordings/cards-link";
        fs::create_directory_symlink(root / "elsewhere", link);
        // Each round moves the real folder aside, puts the link in its place, and takes both steps
        // back. rename moves the link itself and not what it points to, so at any moment the cards
        // path is the folder, the link or missing. A finished round leaves the real folder in
        // place.
        while (!done) {
            ::rename(cards.c_str(), aside.c_str());
            ::rename(link.c_str(), cards.c_str());
            ::rename(cards.c_str(), link.c_str());
            ::rename(aside.c_str(), cards.c_str());
        }
    });
    // The results are ignored because a save may fail while the path is missing or is the link.
    // What counts is that nothing arrives in the other folder.
    for (int i = 0; i < 400; ++i) {
        store.keep("cards/goat", voice);
        store.keep("cards/cat", voice);
    }
    done = true;
    swapper.join();
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
}

// An import that fails half-way (here a plain file where the archive needs a
// folder, as a full disk fails) has changed nothing: not the recordings it
// would have replaced, and it leaves no file of its own behind.
TEST_F(Store, AnImportThatFailsHalfWayLeavesTheStoreAsItWas) {
    auto store = open();
    ASSERT_TRUE(store.keep("cards/apple", sine(300, 0.2, 0.5, 44100)));
    // A plain file in the place where cards/goat/kid.wav needs a folder.
    write(root / "recordings/cards/goat", "not a folder");
    // Read before the import, to compare byte for byte afterwards.
    const std::string before = [&] {
        std::ifstream in(root / "recordings/cards/apple.wav", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }();
    std::string other = encode_wav(sine(500, 0.3, 0.5, 44100));
    // apple comes first and has nothing in its way, so an import that put files in place one by
    // one could have replaced it before it failed on kid.
    write(root / "in.tar", make_tar({{"cards/apple.wav", other}, {"cards/goat/kid.wav", other}}));
    EXPECT_EQ(store.import_from(root / "in.tar"), -1);
    std::ifstream in(root / "recordings/cards/apple.wav", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), before);
    // Lists the folder above the store, where a staging folder left behind would show up.
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(root)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"in.tar", "recordings"}));
    // The import that can go through replaces apple and keeps the rest.
    fs::remove(root / "recordings/cards/goat");
    ASSERT_TRUE(store.keep("cards/cat", sine(200, 0.2, 0.5, 44100)));
    // The same archive as before, unchanged: a failed import does not stop a later one.
    EXPECT_EQ(store.import_from(root / "in.tar"), 2);
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"cards/apple", "cards/cat", "cards/goat/kid"}));
}

// The import's checking and staging on a thread of its own while the store
// goes on being used: what was kept meanwhile and the archive does not
// replace stays, what the archive brings is in, and the counts reach the
// archive's entries.
TEST_F(Store, AnImportStagedOnAnotherThreadKeepsWhatWasKeptMeanwhile) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 60; ++i)
        entries.emplace_back("cards/n" + std::to_string(i) + ".wav", encode_wav(sine(300, 0.2, 0.2, 16000)));
    write(root / "in.tar", make_tar(entries));
    auto store = open();
    const Clip voice = sine(200, 0.2, 0.3, 16000);
    // Also in the archive, so this recording must give way, while goat and cat, which are not in
    // it, must stay.
    ASSERT_TRUE(store.keep("cards/n0", voice));
    ImportProgress progress;
    StagedImport staged;
    // The worker fills staged and the progress counts, and this thread reads them only after the
    // join. The null pointer means that no list of playable keys is given.
    std::thread worker([&] { staged = store.stage_import(root / "in.tar", nullptr, &progress); });
    // Keeps, looks up and removes while staging runs, so the two really overlap on the same store.
    for (int i = 0; i < 50; ++i) {
        store.keep("cards/goat", voice);
        store.file_for("cards/goat");
        store.remove("cards/cat");
        store.keep("cards/cat", voice);
    }
    worker.join();
    EXPECT_EQ(progress.total, 60);
    EXPECT_EQ(progress.checked, 60);
    EXPECT_EQ(progress.written, 60);
    // Taken after the loop and just before finishing, so only finish_import can account for the
    // rise checked below.
    const int generation = store.generation();
    // Staging leaves the store's own recordings alone; this call puts the staged files in place.
    // It takes the staged import by move, so staged is spent afterwards.
    EXPECT_EQ(store.finish_import(std::move(staged)), 60);
    EXPECT_GT(store.generation(), generation);
    auto keys = store.keys();
    // The 60 from the archive, n0 among them, plus goat and cat.
    EXPECT_EQ(keys.size(), 62u);
    EXPECT_TRUE(std::count(keys.begin(), keys.end(), "cards/goat") &&
                std::count(keys.begin(), keys.end(), "cards/cat"));
    std::ifstream in(root / "recordings/cards/n0.wav", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), entries[0].second) << "the archive's replaces";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Two imports staged at once on one store: the first's sweep of a killed
// import's folders never takes the other's new one, so both go in.
TEST_F(Store, TwoImportsStagedAtOnceBothKeepTheirFolders) {
    write(root / "a.tar", make_tar({{"cards/goat.wav", encode_wav(sine(300, 0.2, 0.1, 16000))}}));
    write(root / "b.tar", make_tar({{"cards/cat.wav", encode_wav(sine(200, 0.2, 0.1, 16000))}}));
    auto store = open();
    // The clash depends on timing, so one round could pass by luck. From the second round on, both
    // keys exist already and the imports replace them.
    for (int round = 0; round < 100; ++round) {
        StagedImport a, b;
        std::atomic<int> ready{0};
        // Both threads count themselves in and spin until the other has done so too, which makes
        // the two stagings start as close together as possible.
        auto stage = [&](StagedImport& out, const char* tar) {
            ++ready;
            while (ready < 2) std::this_thread::yield();
            out = store.stage_import(root / tar, nullptr);
        };
        // std::thread copies its arguments, so the results are passed by std::ref; that way they
        // arrive in a and b.
        std::thread first(stage, std::ref(a), "a.tar"), second(stage, std::ref(b), "b.tar");
        first.join();
        second.join();
        // The message is built only when the assertion fails, so the errors may be empty on a good
        // round.
        ASSERT_EQ(store.finish_import(std::move(a)), 1) << "round " << round << ": " << errors.back();
        ASSERT_EQ(store.finish_import(std::move(b)), 1) << "round " << round << ": " << errors.back();
    }
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"cards/cat", "cards/goat"}));
}

// An import stopped half-way (the program closing), or staged and never put
// in place, leaves the store as it was and no folder of its own.
TEST_F(Store, AnImportStoppedOrNeverFinishedLeavesNoFolderBehind) {
    std::vector<std::pair<std::string, std::string>> entries;
    // A thousand entries is the most an archive may hold, and gives the stop below time to land
    // while files are still being written.
    for (int i = 0; i < 1000; ++i)
        entries.emplace_back("cards/n" + std::to_string(i) + ".wav", encode_wav(sine(300, 0.2, 0.2, 16000)));
    write(root / "in.tar", make_tar(entries));
    auto store = open();
    ASSERT_TRUE(store.keep("cards/goat", sine(200, 0.2, 0.3, 16000)));
    // True when the root holds the archive and the store's folder and nothing else, that is, no
    // staging folder. The names are sorted because a directory listing comes in no fixed order.
    auto only_the_store = [&] {
        std::vector<std::string> left;
        for (auto& e : fs::directory_iterator(root)) left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        return left == std::vector<std::string>{"in.tar", "recordings"};
    };
    {
        ImportProgress progress;
        // Staging runs on this thread and the stop comes from the other, which waits for the first
        // written file so that there is something to clean up.
        std::thread worker([&] {
            while (progress.written < 1) std::this_thread::yield();  // half-way through the writing
            progress.stop = true;
        });
        StagedImport staged = store.stage_import(root / "in.tar", nullptr, &progress);
        worker.join();
        EXPECT_TRUE(staged.stopped);
        EXPECT_LT(progress.written, 1000);
        // Checked while staged still exists: a stopped staging removes its folder itself and does
        // not leave that to the destructor.
        EXPECT_TRUE(only_the_store());
        // A stopped import can't be finished; it is refused, and the store is not touched.
        EXPECT_EQ(store.finish_import(std::move(staged)), -1);
    }
    {
        StagedImport staged = store.stage_import(root / "in.tar", nullptr);
        EXPECT_TRUE(staged.staged());
        // A complete staging does have its folder beside the store, waiting for finish_import.
        // Here that call does not come, and the end of the block removes the folder.
        EXPECT_FALSE(only_the_store());
    }
    EXPECT_TRUE(only_the_store());
    EXPECT_EQ(store.keys(), std::vector<std::string>{"cards/goat"});
}

// Archives made by tar itself: from inside the folder ("./" names), and in
// the POSIX format, whose extended headers come before each entry.
TEST_F(Store, ArchivesMadeByTarFromInsideTheFolderAndInPosixFormatImport) {
    fs::create_directories(root / "made/cards");
    write(root / "made/cards/goat.wav", encode_wav(sine(300, 0.2, 0.5, 44100)));
    for (const char* format : {"gnu", "posix", "ustar"}) {
        const std::string tar = (root / (std::string(format) + ".tar")).string();
        // With -C and "." the names start with "./" and the folders get entries of their own. The
        // import still has to count 1, so folder entries are passed over. The quotes keep a path
        // with spaces in one piece for the shell.
        const std::string command =
            "tar -C '" + (root / "made").string() + "' --format=" + format + " -cf '" + tar + "' .";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        auto store = open(std::string("from-") + format);
        // Each format goes into a store of its own, so a recording brought in by one can't hide
        // the failure of the next.
        EXPECT_EQ(store.import_from(tar), 1) << format << ": " << (errors.empty() ? "" : errors.back());
        EXPECT_EQ(store.keys(), std::vector<std::string>{"cards/goat"}) << format;
    }
}

// The runner keeps its recordings beside the preferences it was given, as
// the window does, so a scripted import outlives the run.
TEST_F(Store, TheRunnerKeepsRecordingsBesideTheGivenPreferences) {
    write(root / "in.tar", make_tar({{"cards/goat.wav", encode_wav(sine(300, 0.2, 0.5, 44100))}}));
    RunnerOptions options;
    // The scene names cards/goat among its sounds, so the imported voice belongs to something it
    // can play. With no nodes, an empty class registry is enough.
    options.scene_text = R"({"design": {"width": 640, "height": 360}, "sounds": {"cards/goat": "goat.ogg"},
                              "nodes": []})";
    options.prefs_dir = (root / "prefs").string();
    std::istringstream script("recordings import " + (root / "in.tar").string() + "\n");
    std::ostringstream out, err;
    EXPECT_EQ(run_script(script, out, err, ClassRegistry{}, options), 0) << err.str();
    // The recording is looked for on disk after the run has ended, in a folder that the test did
    // not make itself.
    EXPECT_TRUE(fs::exists(root / "prefs/recordings/cards/goat.wav")) << out.str();
}

// A run that was killed leaves its folder of recordings behind; the next run
// removes it, and leaves those of runs still going.
TEST_F(Store, ARunRemovesTheRecordingsFolderOfAKilledRun) {
    // The child exits at once and is waited for, which gives an id that belonged to a real process
    // and no longer does.
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The process id in the folder's name tells a dead run's folder from a live one's; the second
    // folder carries the id of this test, which is still running.
    const fs::path dead = fs::temp_directory_path() / ("kidcards-recordings-" + std::to_string(child) + "-test");
    const fs::path live = fs::temp_directory_path() / ("kidcards-recordings-" + std::to_string(::getpid()) + "-test");
    fs::create_directories(dead / "recordings");
    fs::create_directories(live / "recordings");
    RunnerOptions options;
    options.scene_text = R"({"design": {"width": 640, "height": 360}, "nodes": []})";
    // One tick is enough, since the clearing up is part of the run itself and needs no command.
    std::istringstream script("tick\n");
    std::ostringstream out, err;
    EXPECT_EQ(run_script(script, out, err, ClassRegistry{}, options), 0) << err.str();
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live));
    // The run leaves this folder alone, as it should, so the test removes it. It lies outside
    // root, where TearDown would not reach it.
    fs::remove_all(live);
}

}  // namespace
}  // namespace kc
