/*
 * Checks a language pack against the English one and prints what it finds. check_pack reads both
 * packs, lists the missing entries, then opens audio and fonts in turn to test each sound's
 * loudness and each word's glyphs. Only unreadable packs and missing entries affect the result; a
 * failed audio start gives a warning and the font check still runs.
 */
#include "platform/sdl/pack_check.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdlib>

#include "platform/format.h"
#include "platform/language_pack.h"
#include "platform/sdl/rw_file.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sound_length.h"
#include "platform/voice.h"

namespace kc {

namespace {

constexpr double kLoudnessBand = 1.0;  // LU either side of the voices' loudness

// The code points of UTF-8 text (already checked when the pack was read;
// a byte that is not UTF-8 all the same counts as U+FFFD).
std::vector<char32_t> code_points(std::string_view s) {
    std::vector<char32_t> out;
    while (!s.empty()) {
        char32_t cp = 0;
        std::size_t length = utf8_sequence(s, cp);
        out.push_back(length ? cp : 0xfffd);
        // An invalid byte is skipped alone, so the loop always advances and decoding resumes at
        // the next byte.
        s.remove_prefix(length ? length : 1);
    }
    return out;
}

// Null with why in `why` when the file does not decode, or lasts longer
// than a word may (it would be decoded whole).
std::optional<Clip> decode(const std::filesystem::path& file, std::string* why) {
    SDL_RWops* in = open_content_rw(file.string(), why, kMaxSoundFileBytes);
    if (!in) return std::nullopt;
    if (!length_within(in, SoundBounds{}.sound, why)) return std::nullopt;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(in, 1);
    if (!chunk) {
        *why = Mix_GetError();
        return std::nullopt;
    }
    Clip clip;
    const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
    // The chunk's length is in bytes, two to a sample, and the samples are mono because check_pack
    // opens the mixer so. Dividing maps 16-bit values to -1 up to just below 1: -16384 becomes
    // -0.5.
    for (Uint32 i = 0; i < chunk->alen / 2; ++i) clip.samples.push_back(samples[i] / 32768.f);
    Mix_FreeChunk(chunk);
    return clip;
}

void check_sounds(const LanguagePack& pack, std::ostream& out) {
    for (const auto& [key, word] : pack.words) {
        auto file = pack.sound(key);
        // A word without a sound file is passed over here.
        if (!file) continue;
        std::string why;
        auto clip = decode(*file, &why);
        if (!clip) {
            out << pack.code << ": the sound of " << key << " (" << file->string() << ") does not decode: " << why
                << "\n";
            continue;
        }
        double lufs = integrated_loudness(*clip);
        // Written as a negated test so that a loudness that is not a number is reported too, since
        // comparisons with it are false.
        if (!(std::fabs(lufs - kVoiceLoudness) <= kLoudnessBand))
            out << pack.code << ": the sound of " << key << " is at " << std::lround(lufs * 10) / 10.0
                << " LUFS, not within " << kLoudnessBand << " LU of " << kVoiceLoudness << "\n";
    }
}

void check_font(const LanguagePack& pack, const std::string& content_dir, std::ostream& out) {
    std::string file =
        content_dir + "/fonts/" + (pack.font == "urdu" ? "NotoNastaliqUrdu-Regular.ttf" : "NotoSans-Regular.ttf");
    TTF_Font* font = TTF_OpenFont(file.c_str(), 24);
    if (!font) {
        out << pack.code << ": cannot open the font " << file << ": " << TTF_GetError() << "\n";
        return;
    }
    for (const auto& [key, word] : pack.words)
        for (char32_t cp : code_points(word))
            if (cp > ' ' && !TTF_GlyphIsProvided32(font, cp)) {
                out << pack.code << ": the font " << pack.font << " cannot draw the word of " << key << " (U+"
                    << std::hex << std::uppercase << static_cast<unsigned>(cp) << std::dec << ")\n";
                break;
            }
    TTF_CloseFont(font);
}

}  // namespace

int check_pack(const std::string& pack_dir, const std::string& content_dir, std::ostream& out) {
    std::string why;
    auto pack = read_pack(pack_dir, &why);
    auto english = read_pack(content_dir + "/lang/en", &why);
    if (!pack || !english) {
        out << "error: " << why << "\n";
        return 1;
    }
    auto missing = missing_from(*pack, *english);
    for (const auto& line : missing) out << line << "\n";
    // The dummy driver lets sounds be decoded on a machine without a sound card; the final 0 keeps
    // a driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Must come before check_sounds: SDL_mixer converts what it loads to the opened format, and
    // decode relies on that being 16-bit mono.
    if (SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 2048) == 0) {
        check_sounds(*pack, out);
        Mix_CloseAudio();
    } else {
        out << "warning: no sound device to decode with (" << SDL_GetError() << "); loudness not checked\n";
    }
    if (TTF_Init() == 0) {
        check_font(*pack, content_dir, out);
        TTF_Quit();
    }
    SDL_Quit();
    out << pack->code << ": " << pack->words.size() << " words, " << missing.size() << " missing\n";
    return missing.empty() ? 0 : 1;
}

}  // namespace kc
