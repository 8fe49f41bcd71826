// The Urdu letter sound board: one button per letter, at most one letter
// sounding at a time.
#pragma once

#include "platform/controller.h"
#include "platform/ref.h"

namespace kc {

class audioManager : public Controller {
public:
    static constexpr int letter_count = 37;

    // The press of the letter at `place` of the letter table: stops every
    // other channel below the letter's stop bound, in ascending order, then
    // plays the letter's own channel.
    void sound_letter(int place);

    RefArray<AudioChannel> Alifaudio;
};

}  // namespace kc
