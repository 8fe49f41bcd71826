// The default microphone through SDL's audio capture. The capture callback
// runs on SDL's audio thread and only appends to the take under a lock; the
// recorder reads it on the main thread. SDL's "disk" audio driver reads the
// capture input from SDL_DISKAUDIOFILEIN (raw mono 32-bit float at 44.1 kHz
// here), which is how the tests run without a microphone.
#pragma once

#include <SDL.h>

#include <mutex>

#include "platform/sdl/log.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/voice_input.h"

namespace kc {

class SdlVoiceInput : public VoiceInput {
public:
    SdlVoiceInput(const StderrLog& log, SdlAudio& audio) : log_(&log), audio_(&audio) {}
    ~SdlVoiceInput() override { close(); }
    SdlVoiceInput(const SdlVoiceInput&) = delete;
    SdlVoiceInput& operator=(const SdlVoiceInput&) = delete;

    bool start(float seconds, std::string* problem) override;
    bool running() override;
    float level() override;
    Clip finish() override;
    void play(const Clip& clip) override { audio_->play_take(clip); }

    static constexpr int kRate = 44100;

private:
    static void SDLCALL arrived(void* self, Uint8* stream, int len);
    void close();

    const StderrLog* log_;
    SdlAudio* audio_;
    SDL_AudioDeviceID device_ = 0;
    std::mutex mutex_;
    Clip take_;  // guarded by mutex_
    std::size_t most_ = 0;
};

}  // namespace kc
