// The microphone as the recorder sees it: a take of a few seconds, its
// level while it runs, and playing a take back before it is kept.
#pragma once

#include <string>

#include "platform/voice.h"

namespace kc {

// What the recorder says when no microphone can be opened.
inline constexpr const char* kNoMicrophone = "No microphone found. Plug one in and try again.";

class VoiceInput {
public:
    virtual ~VoiceInput() = default;
    // Starts a take of at most `seconds`. False when there is no microphone,
    // with the message to show in `problem`.
    virtual bool start(float seconds, std::string* problem) = 0;
    // Whether the take is still coming in.
    virtual bool running() = 0;
    // The peak of the last tenth of a second, 0..1.
    virtual float level() = 0;
    // Ends the take and hands over what came in.
    virtual Clip finish() = 0;
    // Plays a take through the speakers.
    virtual void play(const Clip& clip) = 0;
};

}  // namespace kc
