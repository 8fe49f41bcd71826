// Sound through SDL_mixer: one mixer channel for each audio channel of the
// scene, sounds decoded on first play and kept by file.
#pragma once

#include <SDL_mixer.h>

#include <string>
#include <unordered_map>

#include "platform/scene.h"
#include "platform/sdl/log.h"

namespace kc {

// The mixer's volume for a channel volume: 0..1 onto 0..MIX_MAX_VOLUME,
// clamped there (NaN is silence).
int mixer_volume(float volume);

class SdlAudio {
public:
    // Opens the sound device; without one (or muted) every call is a no-op.
    SdlAudio(const StderrLog& log, bool mute);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool open() const { return open_; }
    void play(const AudioChannel& channel, const std::string& base_dir);
    void stop(const AudioChannel& channel);
    void pause(const AudioChannel& channel);
    void set_volume(const AudioChannel& channel, float volume);
    // Silences everything and forgets the scene's channels.
    void reset();
    // Mutes or unmutes every channel (music and voices); their volumes are kept.
    void set_muted(bool muted);
    bool muted() const { return muted_; }

private:
    struct Voice {
        int mixer = -1;
        bool paused = false;
        int volume = -1;  // last mixer volume set; the volume controls repeat it every frame
    };
    void apply_volume(Voice& v, int volume);
    Voice& voice(const AudioChannel& channel);
    Mix_Chunk* chunk(const std::string& file);

    const StderrLog* log_;
    bool open_ = false;
    bool muted_ = false;
    int allocated_ = 0;
    std::unordered_map<const AudioChannel*, Voice> voices_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null: could not be loaded
};

}  // namespace kc
