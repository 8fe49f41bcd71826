// Sound through SDL_mixer: one mixer channel for each audio channel of the
// scene, sounds decoded on first play and kept by file (the music too:
// streaming it would cost its decoding on every buffer, three times the
// idle CPU of mixing it decoded). Each file's length is learnt before it is
// decoded: a word too long is refused, and looping music too long to hold
// is streamed from its file through SDL_mixer's one music stream instead.
// The sound device is opened on the first play, so that a program that has
// not played anything yet (its first frames) has not paid for it.
#pragma once

#include <SDL_mixer.h>

#include <cstddef>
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

// The longest sounds played, in seconds.
// A sound decoded whole comes from a file of at most this size: one this
// large would be minutes of memory (the longest shipped one, the music, is 95 kB).
inline constexpr std::size_t kMaxSoundFileBytes = 8u << 20;

struct SoundBounds {
    // A word or an effect, decoded whole; the longest shipped is under 6 s.
    double sound = 60;
    // Looping music decoded whole (into the cache folder's copy where there
    // is one, else into memory); longer music is streamed from its file.
    // The shipped loop is 24 s (2.1 MB decoded).
    double held_music = 30;
    // Music streamed; longer is refused.
    double music = 4 * 3600;
};

class SdlAudio {
public:
    // Without a sound device (or muted) every call is a no-op.
    SdlAudio(const StderrLog& log, bool mute, SoundBounds bounds = {});
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool open() const { return open_; }
    // Where held music is decoded to and played from, so that it need not
    // stay in memory; none: in memory.
    void set_cache_folder(std::string folder) { cache_folder_ = std::move(folder); }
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
        Mix_Music* music = nullptr;  // streamed music, played instead of the mixer channel
        bool paused = false;
        int volume = -1;  // last mixer volume set; the volume controls repeat it every frame
    };
    void apply_volume(Voice& v, int volume);
    void send_volume(const Voice& v) const;
    Voice& voice(const AudioChannel& channel);
    bool playing(const Voice& v) const;
    void play_streamed(const AudioChannel& channel, Voice& v, Mix_Music* music);
    // What a file plays as: decoded whole, or (looping music too long to
    // hold) streamed; neither when it cannot be played (said once).
    struct Held;
    Held& held(const std::string& file, bool music);
    // The looping music in `file` streamed from its decoded copy in the cache
    // folder, made once for each version of the file (from `in`, open on the
    // file); null without one. `in` is closed and null once it was used.
    Mix_Music* music_from_copy(const std::string& file, SDL_RWops*& in);
    Mix_Chunk* chunk(const std::string& file) { return held(file, false).chunk; }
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
    std::string cache_folder_;
    bool mute_;
    SoundBounds bounds_;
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
    struct Held {
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;  // not counted in the budget, never let go
        bool kept = false;           // held music's chunk: the same
        std::uint64_t played = 0;
    };
    void trim_chunks(const Mix_Chunk* keep);
    // Whether a mixer channel is playing `c` (or paused in it).
    bool sounding(const Mix_Chunk* c) const;
    // 1 MB of mono 44.1 kHz sound: 11 s of voices (a level's cards say a
    // second or two each). Held music is not counted and never let go.
    static constexpr std::size_t kSoundBudget = 1 << 20;
    std::unordered_map<std::string, Held> chunks_;
    // The channel whose music the music stream plays.
    const Voice* streaming_ = nullptr;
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
