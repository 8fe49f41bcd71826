// How long a sound file plays, learnt before it is decoded: a WAV's from its
// header, any other format's from SDL_mixer's music reader, which reads an
// Ogg Vorbis file's length from its first and last pages. Decoding a sound
// whole costs time and memory in proportion to its length, which its file's
// size does not bound (three hours of quiet Vorbis fit in 1.2 MB).
#pragma once

#include <SDL.h>

#include <cstddef>
#include <optional>
#include <string>

namespace kc {

// The most the length is looked for in. A valid Ogg file gives its length
// within its first and last 64 KB; one with no page near its end would have
// libvorbisfile step back through all of it, reading more than the file's
// size squared over 128 KB (2 GB: for ever).
inline constexpr std::size_t kSoundLengthReadBytes = 4u << 20;

// The length in seconds of the sound `in` holds, read from where it is and
// left there again; nullopt with why in `why` when it cannot be learnt within
// `read_limit` bytes read. The sound device must be open (SDL_mixer's
// readers need its format).
std::optional<double> sound_seconds(SDL_RWops* in, std::string* why, std::size_t read_limit = kSoundLengthReadBytes);

// Seconds as the error lines give them, to the hundredth: "61 s", "10800 s", "60.25 s".
std::string seconds_text(double seconds);

// "61 s long, more than the 60 s allowed".
std::string too_long(double seconds, double bound);

// The length of the sound `in` holds, when it can be learnt and is within
// `bound` seconds; else nullopt with why, and `in` closed.
std::optional<double> length_within(SDL_RWops* in, double bound, std::string* why);

}  // namespace kc
