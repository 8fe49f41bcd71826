#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <cmath>

#include "platform/sdl/quiet_alsa.h"

namespace kc {

int mixer_volume(float volume) {
    if (!(volume > 0)) return 0;
    if (volume >= 1) return MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

SdlAudio::SdlAudio(const StderrLog& log, bool mute) : log_(&log) {
    if (mute) {
        log.info("sound is muted (--mute)");
        return;
    }
    quiet_alsa_messages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log.warning(std::string("no sound device (") + SDL_GetError() + "); running without sound");
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    open_ = true;
    allocated_ = Mix_AllocateChannels(16);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [file, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
}

void SdlAudio::reset() {
    if (open_) Mix_HaltChannel(-1);
    voices_.clear();
}

SdlAudio::Voice& SdlAudio::voice(const AudioChannel& channel) {
    auto [it, added] = voices_.try_emplace(&channel);
    if (added) {
        int index = static_cast<int>(voices_.size()) - 1;
        if (index >= allocated_) allocated_ = Mix_AllocateChannels(allocated_ * 2);
        it->second.mixer = index;
        apply_volume(it->second, mixer_volume(channel.volume()));
    }
    return it->second;
}

Mix_Chunk* SdlAudio::chunk(const std::string& file) {
    auto [it, added] = chunks_.try_emplace(file, nullptr);
    if (added) {
        SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
        if (in) it->second = Mix_LoadWAV_RW(in, 1);
        if (!it->second) log_->error("cannot load sound " + file + ": " + (in ? Mix_GetError() : SDL_GetError()));
    }
    return it->second;
}

void SdlAudio::play(const AudioChannel& channel, const std::string& base_dir) {
    if (!open_ || !channel.clip) return;
    Voice& v = voice(channel);
    if (v.paused) {
        v.paused = false;
        if (Mix_Playing(v.mixer)) {
            Mix_Resume(v.mixer);
            return;
        }
    }
    const std::string& file = channel.clip->file();
    Mix_Chunk* c = chunk(file.starts_with('/') ? file : base_dir + "/" + file);
    if (!c) return;
    apply_volume(v, mixer_volume(channel.volume()));
    Mix_PlayChannel(v.mixer, c, channel.loop ? -1 : 0);
}

void SdlAudio::stop(const AudioChannel& channel) {
    if (!open_) return;
    Voice& v = voice(channel);
    v.paused = false;
    Mix_HaltChannel(v.mixer);
}

void SdlAudio::pause(const AudioChannel& channel) {
    if (!open_) return;
    Voice& v = voice(channel);
    if (Mix_Playing(v.mixer) && !v.paused) {
        Mix_Pause(v.mixer);
        v.paused = true;
    }
}

void SdlAudio::set_volume(const AudioChannel& channel, float volume) {
    if (!open_) return;
    apply_volume(voice(channel), mixer_volume(volume));
}

void SdlAudio::apply_volume(Voice& v, int volume) {
    if (v.volume == volume) return;
    v.volume = volume;
    Mix_Volume(v.mixer, muted_ ? 0 : volume);
}

void SdlAudio::set_muted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    if (!open_) return;
    for (auto& [channel, v] : voices_) Mix_Volume(v.mixer, muted ? 0 : v.volume);
}

}  // namespace kc
