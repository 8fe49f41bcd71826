/*
 * Works out how long a sound plays from a WAV's headers or by asking SDL_mixer. sound_seconds
 * looks at the first 12 bytes and sends a RIFF WAVE to wav_seconds, which walks the chunks, and
 * anything else to mixer_seconds, which lets SDL_mixer read through a ReadBudget. Both report
 * failure through fail, and the stream is then put back where it was. length_within adds the upper
 * bound and closes the stream when it refuses.
 */
#include "platform/sdl/sound_length.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace kc {

namespace {

// A view of another SDL_RWops that reads at most `left` bytes, then fails
// as a read error does (libvorbisfile tells one from the end of the file by
// errno, and steps back for ever through a file that only ends).
struct ReadBudget {
    SDL_RWops* in;
    std::size_t left;
    bool spent = false;
};

ReadBudget& budget_of(SDL_RWops* rw) { return *static_cast<ReadBudget*>(rw->hidden.unknown.data1); }

std::size_t budget_read(SDL_RWops* rw, void* out, std::size_t size, std::size_t count) {
    ReadBudget& b = budget_of(rw);
    if (size == 0) return 0;
    // Whole items only: with 10 bytes left and items of 4, a request for 5 is cut to 2, and the
    // next one, with 2 bytes left, fails.
    std::size_t allowed = std::min(count, b.left / size);
    if (allowed == 0) {
        b.spent = true;
        errno = EIO;
        SDL_SetError("read past the budget");
        return 0;
    }
    std::size_t got = SDL_RWread(b.in, out, size, allowed);
    b.left -= got * size;
    return got;
}

std::size_t no_write(SDL_RWops*, const void*, std::size_t, std::size_t) { return 0; }
// Seeks cost nothing from the budget; only bytes read do.
Sint64 budget_seek(SDL_RWops* rw, Sint64 offset, int whence) { return SDL_RWseek(budget_of(rw).in, offset, whence); }
Sint64 budget_size(SDL_RWops* rw) { return SDL_RWsize(budget_of(rw).in); }
int budget_close(SDL_RWops* rw) {
    // Frees the wrapper alone; the stream beneath stays open for the caller.
    SDL_FreeRW(rw);
    return 0;
}

SDL_RWops* open_budget(ReadBudget& budget) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->size = budget_size;
    rw->seek = budget_seek;
    rw->read = budget_read;
    rw->write = no_write;
    rw->close = budget_close;
    rw->type = SDL_RWOPS_UNKNOWN;
    // The budget is pointed to, not copied, so it must outlive the SDL_RWops.
    rw->hidden.unknown.data1 = &budget;
    return rw;
}

std::uint32_t little_endian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    // From the last byte down: 44 AC 00 00 gives 0, 0, AC, then AC44, which is 44100.
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

std::optional<double> fail(std::string* why, const std::string& what) {
    if (why) *why = what;
    return std::nullopt;
}

// A RIFF WAVE file's length from its format and the size of its data chunk
// (no more than the file holds after it). Compressed formats (ADPCM, four
// bits a sample) are counted by their bits, a little over their length.
std::optional<double> wav_seconds(SDL_RWops* in, Sint64 start, std::string* why) {
    constexpr int kMaxChunks = 256;  // before the sound; a WAV has two or three
    const Sint64 file_end = SDL_RWsize(in);
    Sint64 at = start + 12;
    std::uint32_t channels = 0, rate = 0, bits = 0;
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        unsigned char head[8];
        if (SDL_RWseek(in, at, RW_SEEK_SET) < 0 || SDL_RWread(in, head, 8, 1) != 1)
            return fail(why, "its length cannot be read: the WAV file has no data chunk");
        std::uint32_t size = little_endian(head + 4, 4);
        std::string_view id(reinterpret_cast<const char*>(head), 4);
        if (id == "fmt ") {
            unsigned char fmt[16];
            if (size < 16 || SDL_RWread(in, fmt, 16, 1) != 1)
                return fail(why, "its length cannot be read: the WAV file's format chunk is too short");
            channels = little_endian(fmt + 2, 2);
            rate = little_endian(fmt + 4, 4);
            bits = little_endian(fmt + 14, 2);
        } else if (id == "data") {
            if (channels == 0 || rate == 0 || bits == 0)
                return fail(why, "its length cannot be read: the WAV file gives no format before its sound");
            double bytes = double(std::min<Sint64>(size, std::max<Sint64>(0, file_end - at - 8)));
            // For 176400 bytes of stereo 16-bit sound at 44100 Hz, 1411200 bits over 32 a frame is
            // 44100 frames, or 1 s.
            return bytes * 8 / (double(channels) * bits) / rate;
        }
        // Chunks are padded to an even size, so one of 5 bytes moves on by 8 + 5 + 1 = 14; the
        // 64-bit sum cannot wrap on a size near 4 GB.
        at += 8 + Sint64(size) + (size & 1);
    }
    return fail(why, "its length cannot be read: the WAV file has more than " + std::to_string(kMaxChunks) +
                         " chunks before its sound");
}

std::optional<double> mixer_seconds(SDL_RWops* in, std::size_t read_limit, std::string* why) {
    ReadBudget budget{in, read_limit};
    SDL_RWops* limited = open_budget(budget);
    if (!limited) return fail(why, SDL_GetError());
    Mix_Music* music = Mix_LoadMUS_RW(limited, 0);
    double seconds = music ? Mix_MusicDuration(music) : -1;
    std::string error = music ? "" : Mix_GetError();
    // Freed before the wrapper it reads through.
    if (music) Mix_FreeMusic(music);
    SDL_FreeRW(limited);
    // Looked at before the result, since a length found after a refused read may be wrong.
    if (budget.spent)
        return fail(why, "its length cannot be learnt from its first " + std::to_string(read_limit) + " bytes read");
    if (!music) return fail(why, "its length cannot be read (" + error + ")");
    // Written so that NaN is refused along with -1.
    if (!(seconds >= 0)) return fail(why, "its length cannot be read");
    return seconds;
}

}  // namespace

std::optional<double> sound_seconds(SDL_RWops* in, std::string* why, std::size_t read_limit) {
    const Sint64 start = SDL_RWtell(in);
    unsigned char magic[12] = {};
    bool wav = SDL_RWread(in, magic, 12, 1) == 1 && std::string_view(reinterpret_cast<char*>(magic), 4) == "RIFF" &&
               std::string_view(reinterpret_cast<char*>(magic) + 8, 4) == "WAVE";
    SDL_RWseek(in, start, RW_SEEK_SET);
    // read_limit holds for SDL_mixer alone; a WAV's reads are bounded by kMaxChunks.
    auto seconds = wav ? wav_seconds(in, start, why) : mixer_seconds(in, read_limit, why);
    SDL_RWseek(in, start, RW_SEEK_SET);
    return seconds;
}

std::string seconds_text(double seconds) {
    char text[32];
    // The %.8g drops trailing zeros: 61.004 is rounded to 61 and printed as 61 s.
    std::snprintf(text, sizeof text, "%.8g s", std::round(seconds * 100) / 100);
    return text;
}

std::string too_long(double seconds, double bound) {
    return seconds_text(seconds) + " long, more than the " + seconds_text(bound) + " allowed";
}

std::optional<double> length_within(SDL_RWops* in, double bound, std::string* why) {
    auto seconds = sound_seconds(in, why);
    // A length equal to the bound passes.
    if (seconds && *seconds > bound) {
        *why = too_long(*seconds, bound);
        seconds.reset();
    }
    // On success the stream stays open at its starting place, ready to be decoded.
    if (!seconds) SDL_RWclose(in);
    return seconds;
}

}  // namespace kc
