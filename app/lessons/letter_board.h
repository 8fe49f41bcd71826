// The Urdu letter sound board: one button per letter, at most one letter
// sounding at a time. The letter just pressed lights up for a moment, so a
// child sees which one is speaking.
#pragma once

#include "platform/controller.h"
#include "platform/ref.h"

namespace kc {

class audioManager : public Controller {
public:
    static constexpr int letter_count = 37;
    static constexpr float lit_seconds = 0.6f;

    // The press of the letter at `place` of the letter table: stops every
    // other channel below the letter's stop bound, in ascending order, then
    // plays the letter's own channel.
    void sound_letter(int place);

    RefArray<AudioChannel> Alifaudio;
    // One light per letter, in table order, shown over its tile while lit.
    // A board without them stays unlit.
    RefArray<Node> lights;

private:
    void light(int place);
    void dim(int place);

    int lit_ = -1;
    unsigned presses_ = 0;
};

}  // namespace kc
