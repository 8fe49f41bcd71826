// A sound's length is learnt before it is decoded: a word or an effect longer
// than its bound is refused with one error line, and looping music too long
// to hold is streamed from its file, pausing, resuming, looping and following
// its volume as the held music does. The fixtures are made here: WAV files
// written sample by sample, and shipped Ogg files whose last page is made to
// claim another length (all that an Ogg's length is read from).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/app.h"
#include "platform/recordings.h"
#include "platform/scene.h"
#include "platform/sdl/pack_check.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sound_length.h"

namespace kc {
namespace {

namespace fs = std::filesystem;

const std::string kContent = KIDCARDS_CONTENT_DIR;
const std::string kMusic = kContent + "/sounds/music/loop.ogg";  // 24 s
const std::string kWord = kContent + "/sounds/cards/aeroplane.ogg";
const std::string kUrduWord = kContent + "/lang/ur/sounds/cards/aeroplane.ogg";

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

std::string le(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i) & 0xff);
    return out;
}

// A WAV file of `seconds` of a quiet tone, with a LIST chunk before its
// format when `list`, and a data size of `claimed` bytes when given.
std::string wav(double seconds, int rate, int channels, int bits, bool list = false, std::uint32_t claimed = 0) {
    std::string samples;
    const int frames = int(seconds * rate);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            int v = int(std::lround(2000 * std::sin(i * 0.05)));
            samples += bits == 8 ? le(std::uint32_t(128 + v / 256), 1) : le(std::uint32_t(v), 2);
        }
    std::string body = "WAVE";
    if (list) body += "LIST" + le(5, 4) + "INFOx" + std::string(1, '\0');  // odd: padded
    body += "fmt " + le(16, 4) + le(1, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * bits / 8, 4) +
            le(channels * bits / 8, 2) + le(bits, 2);
    body += "data" + le(claimed ? claimed : std::uint32_t(samples.size()), 4) + samples;
    return "RIFF" + le(std::uint32_t(body.size()), 4) + body;
}

std::uint32_t ogg_crc(const std::string& page) {
    std::uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= std::uint32_t(byte) << 24;
        for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? crc << 1 ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// The Ogg file `ogg` with its last page saying that it ends at `seconds`
// (its granule position, in samples at `rate`, and its checksum again).
std::string ogg_claiming(std::string ogg, double seconds, int rate = 22050) {
    std::size_t last = ogg.rfind("OggS");
    auto granule = std::uint64_t(seconds * rate);
    for (int i = 0; i < 8; ++i) ogg[last + 6 + i] = char(granule >> (8 * i) & 0xff);
    std::string page = ogg.substr(last);
    page.replace(22, 4, 4, '\0');
    ogg.replace(last + 22, 4, le(ogg_crc(page), 4));
    return ogg;
}

struct NoScreen : Backend {
    ScreenSize screen() const override { return {1280, 720}; }
};

class SoundFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kidcards-sound-length-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir / "speakers.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "5", 1);  // a 46 ms buffer every 5 ms
        make(bounds);
    }
    void TearDown() override {
        audio.reset();
        SDL_Quit();  // the next test may open another driver
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        fs::remove_all(dir);
    }
    void make(SoundBounds b) {
        audio.reset();
        audio = std::make_unique<SdlAudio>(log, false, b);
        ASSERT_TRUE(audio->open_device()) << SDL_GetError();
    }
    std::string file(const std::string& name, const std::string& bytes) {
        write_file(dir / name, bytes);
        return (dir / name).string();
    }
    // `head`, then zeros (a hole in the file) up to `size`, then `tail`.
    std::string sparse(const std::string& name, const std::string& head, std::uintmax_t size,
                       const std::string& tail = "") {
        std::string path = file(name, head);
        fs::resize_file(path, size - tail.size());
        std::ofstream(path, std::ios::binary | std::ios::app) << tail;
        return path;
    }
    // The first 64 KB of the shipped music, then zeros: an Ogg file with no
    // page near its end.
    std::string no_last_page(const std::string& name, std::uintmax_t size) {
        return sparse(name, read_file(kMusic).substr(0, 65536), size);
    }
    // A channel of its own for each call, looping or not.
    AudioChannel& channel(const std::string& path, bool loop) {
        sounds.push_back(std::make_unique<Sound>("sound" + std::to_string(sounds.size()), path));
        Node* node = scene.add_node(scene.root(), "node" + std::to_string(sounds.size()));
        node->audio = std::make_unique<AudioChannel>(*node);
        node->audio->clip = sounds.back().get();
        node->audio->loop = loop;
        return *node->audio;
    }
    std::string play_and_log(const AudioChannel& c, int times = 1) {
        testing::internal::CaptureStderr();
        for (int i = 0; i < times; ++i) audio->play(c, dir.string());
        return testing::internal::GetCapturedStderr();
    }
    // What the speakers played: 16-bit mono samples.
    std::vector<std::int16_t> speakers() {
        std::string bytes = read_file(dir / "speakers.raw");
        std::vector<std::int16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }
    static int loudest(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t to) {
        int peak = 0;
        for (std::size_t i = from; i < std::min(to, pcm.size()); ++i) peak = std::max(peak, std::abs(int(pcm[i])));
        return peak;
    }
    static void sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
    // Waits until the speakers have played `seconds` of sound (the disk
    // driver keeps the pace it is given only on an idle machine).
    bool played(double seconds) {
        const auto bytes = std::uintmax_t(seconds * SdlAudio::kDeviceRate * 2);
        for (int i = 0; i < 1000; ++i, sleep(0.01)) {
            std::error_code ec;
            if (fs::file_size(dir / "speakers.raw", ec) >= bytes) return true;
        }
        return false;
    }

    fs::path dir;
    SoundBounds bounds;
    StderrLog log;
    NoScreen backend;
    Scene scene{backend};
    std::vector<std::unique_ptr<Sound>> sounds;
    std::unique_ptr<SdlAudio> audio;
};

TEST_F(SoundFiles, TheLengthIsReadFromTheHeaderOrTheLastPageAndNoFurther) {
    struct Case {
        const char* name;
        std::string path;
        double seconds;  // < 0: not learnt
        const char* why = "";
    };
    const Case cases[] = {
        {"the shipped music", kMusic, 24},
        {"a shipped word", kWord, 1.19},
        {"a word claiming a minute", file("claim.ogg", ogg_claiming(read_file(kWord), 61)), 61},
        {"three hours claimed", file("hours.ogg", ogg_claiming(read_file(kWord), 3 * 3600)), 3 * 3600},
        {"WAV, 8-bit 8 kHz", file("a.wav", wav(61, 8000, 1, 8)), 61},
        {"WAV, 16-bit stereo after a LIST chunk", file("b.wav", wav(0.5, 44100, 2, 16, true)), 0.5},
        {"WAV whose data size is more than it holds", file("c.wav", wav(0.5, 8000, 1, 16, false, 0xfffffff0u)), 0.5},
        {"WAV without its data", file("d.wav", wav(0.5, 8000, 1, 16).substr(0, 36)), -1, "no data chunk"},
        {"text", file("e.ogg", "not a sound at all"), -1, "cannot be read"},
        {"2 GB of zeros", sparse("zeros.ogg", "", std::uintmax_t(2) << 30), -1, "cannot be read"},
        {"an Ogg head, then 64 MiB of zeros", no_last_page("f.ogg", 64u << 20), -1, "first 4194304 bytes read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_RWops* in = SDL_RWFromFile(c.path.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        std::string why;
        auto start = std::chrono::steady_clock::now();
        auto seconds = sound_seconds(in, &why);
        auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(SDL_RWtell(in), 0) << "left where it was read from";
        SDL_RWclose(in);
        if (c.seconds >= 0) {
            ASSERT_TRUE(seconds) << why;
            EXPECT_NEAR(*seconds, c.seconds, 0.01);
        } else {
            EXPECT_FALSE(seconds);
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
        // Not a benchmark: a scan through the whole file would take minutes.
        EXPECT_LT(took, std::chrono::seconds(5));
    }
}

TEST_F(SoundFiles, AWordLongerThanItsBoundIsRefusedWithOneLine) {
    struct Case {
        const char* name;
        std::string path;
        std::string line;  // empty: it plays
    };
    const std::string shipped = read_file(kWord);
    const Case cases[] = {
        {"a WAV under the bound", file("under.wav", wav(59, 8000, 1, 8)), ""},
        {"a WAV over it", file("over.wav", wav(61, 8000, 1, 8)), "61 s long, more than the 60 s allowed"},
        {"an Ogg under it", file("under.ogg", ogg_claiming(shipped, 59.5)), ""},
        {"an Ogg over it", file("over.ogg", ogg_claiming(shipped, 60.25)), "60.25 s long, more than the 60 s allowed"},
        {"an Ogg whose length is not near its end", no_last_page("tail.ogg", 8u << 20),
         "its length cannot be learnt from its first 4194304 bytes read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioChannel& word = channel(c.path, false);
        std::string lines = play_and_log(word, 2);
        EXPECT_EQ(Mix_Playing(-1), c.line.empty() ? 1 : 0);
        EXPECT_EQ(lines, c.line.empty() ? "" : "error: cannot load sound " + c.path + ": " + c.line + "\n");
        audio->stop(word);
    }
}

TEST_F(SoundFiles, ARecordedVoiceTooLongGivesWayToTheBuiltInOne) {
    std::vector<std::string> errors;
    RecordingStore store(
        dir / "recordings", [](const std::string&) {}, [&](const std::string& line) { errors.push_back(line); });
    fs::create_directories(dir / "recordings/cards");
    write_file(dir / "recordings/cards/plane.wav", wav(61, 8000, 1, 8));
    sounds.push_back(std::make_unique<Sound>("cards/plane", kWord));
    Node* node = scene.add_node(scene.root(), "plane");
    node->audio = std::make_unique<AudioChannel>(*node);
    node->audio->clip = sounds.back().get();
    audio->play(*node->audio, dir.string(), &store);
    EXPECT_EQ(Mix_Playing(-1), 1) << "the built-in voice";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "recording " + (dir / "recordings/cards/plane.wav").string() +
                             " is broken (61 s long, more than the 60 s allowed); playing the built-in voice");
}

TEST_F(SoundFiles, MusicIsHeldWhenShortStreamedWhenLongAndRefusedPastHours) {
    struct Case {
        const char* name;
        std::string path;
        bool streamed;
        std::string line;  // empty: it plays
    };
    const std::string music = read_file(kMusic);
    const Case cases[] = {
        {"the shipped loop", kMusic, false, ""},
        {"half an hour", file("long.ogg", ogg_claiming(music, 1800)), true, ""},
        {"24 s in a file larger than a sound held",
         sparse("large.ogg", music.substr(0, 65536), 12u << 20, music.substr(65536)), true, ""},
        {"no page near its end", no_last_page("tail.ogg", 12u << 20), false,
         "its length cannot be learnt from its first 4194304 bytes read"},
        {"five hours", file("hours.ogg", ogg_claiming(music, 5 * 3600)), false,
         "18000 s long, more than the 14400 s allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioChannel& loop = channel(c.path, true);
        std::string lines = play_and_log(loop);
        EXPECT_EQ(Mix_PlayingMusic(), c.streamed ? 1 : 0);
        EXPECT_EQ(Mix_Playing(-1), c.line.empty() && !c.streamed ? 1 : 0);
        EXPECT_EQ(lines, c.line.empty() ? "" : "error: cannot load sound " + c.path + ": " + c.line + "\n");
        audio->stop(loop);
        EXPECT_EQ(Mix_PlayingMusic() + Mix_Playing(-1), 0);
    }
}

TEST_F(SoundFiles, StreamedMusicPausesResumesLoopsAndFollowsTheVolume) {
    // The shipped word, 1.19 s, as music too long to hold: it loops within
    // a second of the disk driver's time.
    bounds.held_music = 1;
    make(bounds);
    AudioChannel& music = channel(kWord, true);
    music.set_initial_volume(0.5f);
    EXPECT_EQ(play_and_log(music), "");
    ASSERT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_Playing(-1), 0) << "no mixer channel plays it";
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio->set_muted(true);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    audio->set_muted(false);
    audio->set_volume(music, 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);

    ASSERT_TRUE(played(3.8));
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "it loops";
    audio->pause(music);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    double at = Mix_GetMusicPosition(nullptr);
    sleep(0.1);
    EXPECT_EQ(Mix_GetMusicPosition(nullptr), at) << "paused";
    audio->play(music, dir.string());
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_GE(Mix_GetMusicPosition(nullptr), at) << "resumed where it was, not started again";
    audio->stop(music);
    EXPECT_EQ(Mix_PlayingMusic(), 0);

    audio.reset();  // the speakers' file is complete
    auto pcm = speakers();
    const std::size_t second = SdlAudio::kDeviceRate;
    for (std::size_t at : {std::size_t(0), second + second / 5, 2 * second + second / 2}) {
        SCOPED_TRACE(at);
        EXPECT_GT(loudest(pcm, at, at + second * 119 / 100), 3000) << "the word said in each loop";
    }
}

TEST_F(SoundFiles, TheShippedMusicSoundsHeldAndStreamed) {
    for (double held : {30.0, 10.0}) {
        SCOPED_TRACE(held);
        bounds.held_music = held;
        make(bounds);
        const AudioChannel& music = channel(kMusic, true);
        EXPECT_EQ(play_and_log(music), "");
        EXPECT_EQ(Mix_PlayingMusic(), held < 24 ? 1 : 0);
        ASSERT_TRUE(played(1));
        audio.reset();
        auto pcm = speakers();
        EXPECT_GT(loudest(pcm, 0, pcm.size()), 3000);
    }
}

// With two card languages each card says a sound joined from both voices,
// which the budget does not count: a channel's is let go when another plays
// after it has stopped. Each holds two SDL allocations (the chunk and its
// samples), and the voices decoded stay held throughout.
TEST_F(SoundFiles, OnlyTheJoinedSoundsStillPlayingAreKept) {
    auto both = [&](bool loop) -> const AudioChannel& {
        const AudioChannel& c = channel(kWord, loop);
        sounds.back()->set_voices({{"cards/aeroplane", kWord}, {"ur/cards/aeroplane", kUrduWord}});
        return c;
    };
    const AudioChannel& looping = both(true);
    audio->play(looping, dir.string());
    const AudioChannel& first = both(false);
    audio->play(first, dir.string());
    audio->stop(first);
    const int two_held = SDL_GetNumAllocations();
    for (int i = 0; i < 3; ++i) {
        const AudioChannel& card = both(false);
        audio->play(card, dir.string());
        audio->stop(card);
    }
    EXPECT_EQ(SDL_GetNumAllocations(), two_held) << "the looping one's and the last card's";
    EXPECT_EQ(Mix_Playing(-1), 1) << "the looping one plays on";
    audio->stop(looping);
    audio->play(both(false), dir.string());
    EXPECT_EQ(SDL_GetNumAllocations(), two_held - 2) << "the one playing alone";
}

// The card beside the one played is decoded ahead in the voices it will say:
// the card language's files, less those a grown-up has recorded under their
// language's key. The files are not there, so each decoding says its file.
TEST_F(SoundFiles, TheNextCardIsDecodedAheadInItsCardLanguages) {
    struct Case {
        const char* name;
        std::vector<const char*> codes;  // empty: English as shipped, no voices chosen
        const char* recorded;            // the language whose recording there is, or none
        std::vector<const char*> decoded;
    };
    // clang-format off
    const Case cases[] = {
        {"English",                {},           nullptr, {"en"}},
        {"English, recorded",      {},           "en",    {}},
        {"Urdu",                   {"ur"},       nullptr, {"ur"}},
        {"Urdu, recorded",         {"ur"},       "ur",    {}},
        {"both",                   {"en", "ur"}, nullptr, {"en", "ur"}},
        {"both, Urdu recorded",    {"en", "ur"}, "ur",    {"en"}},
        {"both, English recorded", {"en", "ur"}, "en",    {"ur"}},
    };
    // clang-format on
    RecordingStore store(
        dir / "recordings", [](const std::string&) {}, [](const std::string&) {});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string key = "cards/word" + std::to_string(i);
        auto file_in = [&](const std::string& code) { return (dir / (code + std::to_string(i) + ".ogg")).string(); };
        auto key_in = [&](const std::string& code) { return code == "en" ? key : code + "/" + key; };
        if (c.recorded) {
            ASSERT_TRUE(store.keep(key_in(c.recorded), Clip{44100, std::vector<float>(4410, 0.1f)}));
        }
        // A card saying the shipped word, and the one after it.
        Node* pair = scene.add_node(scene.root(), "pair" + std::to_string(i));
        sounds.push_back(std::make_unique<Sound>("cards/aeroplane", kWord));
        sounds.push_back(std::make_unique<Sound>(key, file_in("en")));
        std::vector<Sound::Voice> voices;
        for (const char* code : c.codes) voices.push_back({key_in(code), file_in(code)});
        if (!voices.empty()) sounds.back()->set_voices(voices);
        for (const Sound* sound : {sounds.end()[-2].get(), sounds.end()[-1].get()}) {
            Node* card = scene.add_node(*pair, sound == sounds.back().get() ? "next" : "said");
            card->audio = std::make_unique<AudioChannel>(*card);
            card->audio->clip = sound;
        }
        const AudioChannel& played = *pair->children().front()->audio;
        audio->play(played, dir.string(), &store);
        testing::internal::CaptureStderr();
        while (audio->decode_ahead()) {}
        const std::string lines = testing::internal::GetCapturedStderr();
        for (const char* code : {"en", "ur"}) {
            const bool expected = std::find(c.decoded.begin(), c.decoded.end(), std::string(code)) != c.decoded.end();
            EXPECT_EQ(lines.find("cannot load sound " + file_in(code)) != std::string::npos, expected)
                << code << ": " << lines;
        }
        audio->stop(played);
    }
}

// Through the window: a level pauses the streamed music, its home button
// plays it on.
TEST(StreamedMusicInTheWindow, ALevelPausesItAndTheMenuResumesIt) {
    const fs::path content = fs::temp_directory_path() / ("kidcards-long-music-" + std::to_string(::getpid()));
    fs::remove_all(content);
    fs::create_directories(content / "sounds/music");
    for (const auto& entry : fs::directory_iterator(kContent))
        if (entry.path().filename() != "sounds")
            fs::create_directory_symlink(entry.path(), content / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(kContent + "/sounds"))
        if (entry.path().filename() != "music")
            fs::create_directory_symlink(entry.path(), content / "sounds" / entry.path().filename());
    write_file(content / "sounds/music/loop.ogg", ogg_claiming(read_file(kMusic), 1800));
    setenv("XDG_DATA_HOME", (content / "data").c_str(), 1);
    struct Case {
        const char* name;
        std::vector<ScriptedClick> clicks;
        bool paused;
    };
    const Case cases[] = {
        {"a level", {{"menu/levels/level6", 90}}, true},
        {"back home", {{"menu/levels/level6", 90}, {"level6/home", 130}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdlOptions options;
        options.frames = 160;
        options.clicks = c.clicks;
        SdlApp app(options, content.string(), app_classes(), install_app_services);
        ASSERT_EQ(app.run(), 0);
        EXPECT_EQ(Mix_PlayingMusic(), 1) << "streamed";
        EXPECT_EQ(Mix_PausedMusic(), c.paused ? 1 : 0);
    }
    unsetenv("XDG_DATA_HOME");
    fs::remove_all(content);
}

// A language pack's check decodes every sound whole to measure its loudness,
// so it learns each one's length first.
TEST(PackCheck, ASoundLongerThanAWordMayBeIsNamedNotDecoded) {
    const fs::path pack = fs::temp_directory_path() / ("kidcards-long-pack-" + std::to_string(::getpid()));
    fs::remove_all(pack);
    fs::copy(kContent + "/lang/ur", pack, fs::copy_options::recursive);
    const fs::path sound = pack / "sounds/cards/aeroplane.ogg";
    write_file(sound, ogg_claiming(read_file(sound), 10800));
    std::ostringstream out;
    check_pack(pack.string(), kContent, out);
    EXPECT_NE(out.str().find("(" + sound.string() + ") does not decode: 10800 s long, more than the 60 s allowed"),
              std::string::npos)
        << out.str();
    fs::remove_all(pack);
}

}  // namespace
}  // namespace kc
