// A held Ogg Vorbis sound is decoded straight into its chunk: the same
// samples SDL_mixer's own decoding gives, at the device's rate, and what is
// not one Vorbis stream still left to SDL_mixer.
#include "platform/sdl/vorbis_chunk.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sdl/sdl_audio.h"

namespace kc {
namespace {

const std::string kContent = KIDCARDS_CONTENT_DIR;

// A file that cannot be opened gives an empty string here, not an error, so a wrong path shows up
// only in the checks that follow.
std::string bytes_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Opens SDL_mixer for each test at the rate and channels SdlAudio uses, since Mix_LoadWAV converts
// to the format the device was opened with. MIX_DEFAULT_FORMAT is signed 16-bit, which is why the
// tests read a chunk's bytes as int16_t and count two bytes to a sample.
class VorbisChunk : public ::testing::Test {
protected:
    void SetUp() override {
        if (!decodes_vorbis()) GTEST_SKIP() << "this build leaves Vorbis to SDL_mixer";
        // SDL reads the driver's name when audio is initialised, so this has to come first. The
        // dummy driver needs no sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(SdlAudio::kDeviceRate, MIX_DEFAULT_FORMAT, SdlAudio::kDeviceChannels, 2048), 0)
            << Mix_GetError();
    }
    void TearDown() override {
        // TearDown runs even after a skip in SetUp, and then neither the mixer nor the audio
        // subsystem was opened.
        if (!decodes_vorbis()) return;
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(VorbisChunk, HoldsTheSamplesSdlMixerDecodesAtTheDevicesRate) {
    for (const char* file :
         {"sounds/cards/buffalo.ogg", "sounds/music/loop.ogg", "lang/ur/sounds/cards/aeroplane.ogg"}) {
        SCOPED_TRACE(file);
        const std::string path = kContent + "/" + file;
        std::string why;
        Mix_Chunk* ours = load_vorbis_chunk(SDL_RWFromFile(path.c_str(), "rb"), &why);
        ASSERT_NE(ours, nullptr) << why;
        Mix_Chunk* theirs = Mix_LoadWAV(path.c_str());
        ASSERT_NE(theirs, nullptr) << Mix_GetError();
        // a few samples of the resampler's tail may differ in number
        EXPECT_NEAR(double(ours->alen), double(theirs->alen), 2.0 * 64);
        const auto* a = reinterpret_cast<const std::int16_t*>(ours->abuf);
        const auto* b = reinterpret_cast<const std::int16_t*>(theirs->abuf);
        int worst = 0;
        // alen counts bytes, so half of it is the number of 16-bit samples. Stopping at the
        // shorter chunk keeps the loop inside both buffers when their tails differ. The
        // subtraction is done in int, where even 32767 - (-32768) = 65535 fits.
        for (Uint32 i = 0; i < std::min(ours->alen, theirs->alen) / 2; ++i)
            worst = std::max(worst, std::abs(a[i] - b[i]));
        EXPECT_LE(worst, 2);
        Mix_FreeChunk(ours);
        Mix_FreeChunk(theirs);
    }
}

TEST_F(VorbisChunk, TheMusicTakesItsLengthAtTheDevicesRateAndNoMore) {
    std::string why;
    Mix_Chunk* music = load_chunk(SDL_RWFromFile((kContent + "/sounds/music/loop.ogg").c_str(), "rb"), &why);
    ASSERT_NE(music, nullptr) << why;
    // Bytes over 2 over the rate are seconds only with one channel; two would double the figure.
    EXPECT_NEAR(music->alen / 2.0 / SdlAudio::kDeviceRate, 24.0, 0.01);
    Mix_FreeChunk(music);
}

// The music's copy on disk is a WAV of the very samples held in memory;
// one that cannot be made leaves no file behind, whole or in part.
TEST_F(VorbisChunk, TheMusicsWavCopyHoldsTheSamplesOfItsChunkOrIsNotThere) {
    const std::string dir = ::testing::TempDir() + "kidcards-wav-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string path = kContent + "/sounds/music/loop.ogg", copy = dir + "/music.wav";
    std::string why;
    ASSERT_TRUE(decode_vorbis_to_wav(SDL_RWFromFile(path.c_str(), "rb"), copy, &why)) << why;
    Mix_Chunk* held = load_vorbis_chunk(SDL_RWFromFile(path.c_str(), "rb"), &why);
    ASSERT_NE(held, nullptr) << why;
    const std::string wav = bytes_of(copy);
    // A plain PCM WAV header takes 12 bytes for RIFF, 24 for the format and 8 for the head of the
    // data, 44 in all. The exact size also shows that nothing follows the samples.
    ASSERT_EQ(wav.size(), 44 + std::size_t(held->alen));
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.compare(44, std::string::npos, reinterpret_cast<const char*>(held->abuf), held->alen), 0);
    // Loading the copy through SDL_mixer tests its header too: a wrong rate there would bring a
    // conversion, and the length would change.
    Mix_Chunk* again = Mix_LoadWAV(copy.c_str());
    ASSERT_NE(again, nullptr) << Mix_GetError();
    EXPECT_EQ(again->alen, held->alen);
    Mix_FreeChunk(again);
    Mix_FreeChunk(held);

    // SDL_RWFromConstMem reads the bytes in place without copying them, so cut has to live through
    // the call below.
    const std::string music = bytes_of(path), cut = music.substr(0, 58), broken = dir + "/broken.wav";
    EXPECT_FALSE(decode_vorbis_to_wav(SDL_RWFromConstMem(cut.data(), int(cut.size())), broken, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(decode_vorbis_to_wav(SDL_RWFromFile(path.c_str(), "rb"), dir + "/no/such/folder.wav", &why));
    EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
    // A broken.wav left half written would be a second entry here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "only the good copy";
    std::filesystem::remove_all(dir);
}

TEST_F(VorbisChunk, WhatIsNotOneVorbisStreamIsLeftToSdlMixerOrRefused) {
    const std::string word = bytes_of(kContent + "/sounds/cards/buffalo.ogg");
    const std::string music = bytes_of(kContent + "/sounds/music/loop.ogg");
    struct Case {
        const char* name;
        std::string bytes;
        // Half of the music still has sound to give, while half of the short word ends before any,
        // so a cut alone does not decide the outcome.
        bool plays;
    } cases[] = {
        {"two streams chained", word + word, true},
        {"cut in the middle", music.substr(0, music.size() / 2), true},
        {"cut before its first sound", word.substr(0, word.size() / 2), false},
        {"only its first page", word.substr(0, 58), false},
        {"a WAV file's header", "RIFF\x24\0\0\0WAVEfmt ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        Mix_Chunk* chunk = load_chunk(SDL_RWFromConstMem(c.bytes.data(), int(c.bytes.size())), &why);
        EXPECT_EQ(chunk != nullptr, c.plays) << why;
        if (chunk) {
            EXPECT_GT(chunk->alen, 0u);
        } else {
            EXPECT_FALSE(why.empty());
        }
        // Mix_FreeChunk does nothing on null, so the refused cases can pass through here too.
        Mix_FreeChunk(chunk);
    }
}

}  // namespace
}  // namespace kc
