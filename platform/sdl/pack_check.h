// kidcards --check-pack DIR: what a language pack lacks against the English
// one, each of its sounds outside the voices' loudness band, and each word
// its font cannot draw. SDL_mixer decodes the sounds, SDL_ttf asks the font.
#pragma once

#include <ostream>
#include <string>

namespace kc {

// Prints one line per fault to `out`; returns 1 when a word or sound is
// missing or the pack cannot be read, else 0 (loud, quiet or undrawable
// entries are reported but do not fail it).
int check_pack(const std::string& pack_dir, const std::string& content_dir, std::ostream& out);

}  // namespace kc
