/*
 * Turns the press of a letter into its sound and a short light. Registration makes one operation
 * for each place of the table, and each of them runs sound_letter(), which silences other
 * channels, plays its own and then lights the tile. The table, the channels and the lights share
 * one index, so their orders must change together.
 */
#include "app/lessons/letter_board.h"

#include <array>
#include <string_view>

#include "app/lessons/lessons.h"

namespace kc {

namespace {

// How far a letter's press stops the other channels.
enum class Bound {
    array_length,  // the whole array, whatever its length
    all_letters,   // indices 0 to 36, whatever the array's length
};

struct Letter {
    std::string_view operation;
    Bound bound;
};

// Place k is the operation that plays channel k.
constexpr std::array<Letter, audioManager::letter_count> letter_table{{
    {"alif", Bound::array_length},  {"bay", Bound::array_length},  {"pay", Bound::array_length},
    {"tay", Bound::array_length},   {"ttay", Bound::array_length}, {"saayy", Bound::array_length},
    {"jeem", Bound::array_length},  {"chay", Bound::array_length}, {"hay", Bound::array_length},
    {"khay", Bound::array_length},  {"dal", Bound::array_length},  {"ddd", Bound::array_length},
    {"zaal", Bound::array_length},  {"ray", Bound::array_length},  {"RRy", Bound::array_length},
    {"zay", Bound::array_length},   {"yah", Bound::array_length},  {"seen", Bound::array_length},
    {"sheen", Bound::array_length}, {"swad", Bound::array_length}, {"zwadl", Bound::array_length},
    {"toy", Bound::array_length},   {"zoy", Bound::array_length},  {"aen", Bound::array_length},
    {"gaenl", Bound::array_length}, {"fay", Bound::array_length},  {"kaf", Bound::all_letters},
    {"qaf", Bound::all_letters},    {"gaf", Bound::all_letters},   {"laam", Bound::all_letters},
    {"meem", Bound::all_letters},   {"noon", Bound::all_letters},  {"wow", Bound::all_letters},
    {"hhh", Bound::all_letters},    {"hamza", Bound::all_letters}, {"choti", Bound::all_letters},
    {"bri", Bound::all_letters},
}};

}  // namespace

void audioManager::sound_letter(int place) {
    const Letter& letter = letter_table.at(static_cast<std::size_t>(place));
    // A channel at index 37 or beyond, if the array has one, is stopped by places 0 to 25 but
    // keeps playing when place 26 or later is pressed.
    int bound = letter.bound == Bound::array_length ? Alifaudio.length() : letter_count;
    for (int i = 0; i < bound; ++i) {
        if (i != place) Alifaudio[i].stop();
    }
    Alifaudio[place].play();
    light(place);
}

// Only the last letter pressed is lit, and each press keeps it lit for the
// whole time again.
void audioManager::light(int place) {
    if (!lights.is_set()) return;
    if (lit_ >= 0 && lit_ != place) dim(lit_);
    lights[place].show();
    lit_ = place;
    // The timer remembers which press started it. Two presses of one letter within 0.6 seconds
    // count as 1 and 2: the first timer finds 2 and does nothing, the second dims the light.
    unsigned press = ++presses_;
    ctx().wait(*this, lit_seconds, "light", [this, place, press] {
        if (press == presses_) dim(place);
    });
}

void audioManager::dim(int place) {
    lit_ = -1;
    lights[place].hide();
}

void register_letter_board(ClassRegistry& classes) {
    ClassBuilder<audioManager> board("audioManager");
    board.field("Alifaudio", &audioManager::Alifaudio);
    board.field("lights", &audioManager::lights);
    for (int place = 0; place < audioManager::letter_count; ++place) {
        // The place is captured by value, so each operation keeps its own number after the loop
        // has moved on.
        board.op(std::string(letter_table[static_cast<std::size_t>(place)].operation),
                 [place](audioManager& m) { m.sound_letter(place); });
    }
    classes.add(board.build());
}

}  // namespace kc
