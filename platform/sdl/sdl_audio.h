// Sound through SDL_mixer: one mixer channel for each audio channel of the
// scene, sounds decoded on first play and kept by file (the music too:
// streaming it would cost its decoding on every buffer, three times the
// idle CPU of mixing it decoded). The sound device is opened on the first
// play, so that a program that has not played anything yet (its first
// frames) has not paid for it.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/recordings.h"
#include "platform/scene.h"
#include "platform/sdl/log.h"

namespace kc {

// The mixer's volume for a channel volume: 0..1 onto 0..MIX_MAX_VOLUME,
// clamped there (NaN is silence).
int mixer_volume(float volume);

class SdlAudio {
public:
    // Without a sound device (or muted) every call is a no-op.
    SdlAudio(const StderrLog& log, bool mute);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool open() const { return open_; }
    // Opens the sound device unless it is open or was tried; false without one.
    bool open_device();
    // Plays the channel's sound, or the recording of its key in
    // `recordings` when there is one that decodes.
    void play(const AudioChannel& channel, const std::string& base_dir, RecordingStore* recordings = nullptr);
    // Plays a take that is not kept yet, on a channel of its own.
    void play_take(const Clip& clip);
    void stop(const AudioChannel& channel);
    void pause(const AudioChannel& channel);
    void set_volume(const AudioChannel& channel, float volume);
    // Silences everything and forgets the scene's channels.
    void reset();
    // Mutes or unmutes every channel (music and voices); their volumes are kept.
    void set_muted(bool muted);
    bool muted() const { return muted_; }
    // Decodes one of the sounds likely to be played next: those of the
    // channels beside the one played last (the next and the previous
    // card's word). False when none is left.
    bool decode_ahead();
    // Plays the sounds that were asked for while their files were still on
    // their way (platform/content_arrival.h) and have arrived since.
    void play_arrived();

    // Every sound shipped is mono, and nothing is panned: a mono device
    // plays them as a stereo one would (the sound system puts it on every
    // speaker), and each decoded sound takes half the memory. 44.1 kHz, not
    // the shipped sounds' 22.05 kHz, so that a grown-up's recordings (taken
    // at 44.1 kHz) keep their upper octave.
    static constexpr int kDeviceRate = 44100;
    static constexpr int kDeviceChannels = 1;

private:
    struct Voice {
        int mixer = -1;
        bool paused = false;
        int volume = -1;  // last mixer volume set; the volume controls repeat it every frame
    };
    void apply_volume(Voice& v, int volume);
    Voice& voice(const AudioChannel& channel);
    Mix_Chunk* chunk(const std::string& file);
    Mix_Chunk* recording(RecordingStore& store, const std::string& key);
    void drop_recordings();
    void queue_neighbours(const AudioChannel& channel, const std::string& base_dir, RecordingStore* recordings);
    // Two languages' voices said one after the other, as one sound of the
    // channel's own (replaced by its next).
    Mix_Chunk* joined(const AudioChannel& channel, const std::string& bytes);
    void drop_joined();
    std::unordered_map<const AudioChannel*, Mix_Chunk*> joined_;
    // A third of a second between the two (16-bit mono at the device's rate).
    static constexpr std::size_t kPauseBytes = kDeviceRate / 3 * 2;

    const StderrLog* log_;
    bool mute_;
    bool tried_ = false;
    bool open_ = false;
    bool muted_ = false;
    int allocated_ = 0;
    std::unordered_map<const AudioChannel*, Voice> voices_;
    // Channels whose sound waits for its file to arrive.
    struct Waiting {
        std::string base_dir;
        RecordingStore* recordings = nullptr;
    };
    std::unordered_map<const AudioChannel*, Waiting> waiting_;
    // Decoded sounds by file (null: could not be loaded), kept while they
    // fit in the budget; past it, the ones played longest ago that are not
    // playing go.
    struct Decoded {
        Mix_Chunk* chunk = nullptr;
        std::uint64_t played = 0;
    };
    void trim_chunks(const Mix_Chunk* keep);
    // 3 MB of mono 44.1 kHz sound: the 24 s of music and 11 s of voices
    // (a level's cards say a second or two each).
    static constexpr std::size_t kSoundBudget = 3 << 20;
    std::unordered_map<std::string, Decoded> chunks_;
    std::vector<std::string> ahead_;  // files to decode before they are played
    std::size_t chunk_bytes_ = 0;
    std::uint64_t plays_ = 0;
    // Decoded recordings, of the store's generation `recordings_generation_`.
    std::unordered_map<std::string, Mix_Chunk*> recordings_;
    int recordings_generation_ = -1;
    Mix_Chunk* take_ = nullptr;
    static constexpr int kTakeChannel = 0;
};

}  // namespace kc
