/*
 * Records one take at a time from the default microphone into take_, which the main thread and
 * SDL's audio thread share under mutex_. start opens the device and sets the most samples to keep,
 * and arrived appends until that many are in. finish closes the device and hands the take over.
 */
#include "platform/sdl/sdl_voice_input.h"

#include <cstring>

namespace kc {

bool SdlVoiceInput::start(float seconds, std::string* problem) {
    close();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_->error(std::string("no audio for the microphone: ") + SDL_GetError());
        *problem = kNoMicrophone;
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        take_ = Clip{kRate, {}};
        most_ = static_cast<std::size_t>(seconds * kRate);
        // Reserved here so that arrived need not allocate on the audio thread: 2.5 s comes to
        // 110250 samples.
        take_.samples.reserve(most_);
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlVoiceInput::arrived;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (device_ == 0) {
        log_->error(std::string("cannot open the microphone: ") + SDL_GetError());
        *problem = kNoMicrophone;
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SDLCALL SdlVoiceInput::arrived(void* self, Uint8* stream, int len) {
    auto* in = static_cast<SdlVoiceInput*>(self);
    std::lock_guard lock(in->mutex_);
    auto& s = in->take_.samples;
    std::size_t n = static_cast<std::size_t>(len) / sizeof(float);
    // With most_ at 110250, 107 buffers of 1024 samples give 109568, so the next one has room for
    // 682 and the rest of it is dropped.
    std::size_t room = in->most_ > s.size() ? in->most_ - s.size() : 0;
    n = std::min(n, room);
    std::size_t at = s.size();
    s.resize(at + n);
    if (n) std::memcpy(s.data() + at, stream, n * sizeof(float));
}

bool SdlVoiceInput::running() {
    if (device_ == 0) return false;
    std::lock_guard lock(mutex_);
    return take_.samples.size() < most_;
}

float SdlVoiceInput::level() {
    std::lock_guard lock(mutex_);
    return peak_level(take_.samples, kRate / 10);
}

Clip SdlVoiceInput::finish() {
    // Closed before the lock is taken: closing waits for the callback, which may itself be waiting
    // for mutex_.
    close();
    std::lock_guard lock(mutex_);
    return std::move(take_);
}

void SdlVoiceInput::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for the callback to return
    device_ = 0;
}

}  // namespace kc
