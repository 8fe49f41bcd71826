/*
 * Decodes Ogg Vorbis to the open device's format, either into a mixer chunk in memory or into a
 * WAV file. Both go through decode_vorbis, which pulls 16-bit pieces from libvorbisfile, converts
 * them with an SDL_AudioStream and hands the result to the caller's begin and put. load_chunk
 * tries the in-memory way for a stream starting with OggS and falls back on SDL_mixer when that
 * fails without a reason. Without KIDCARDS_VORBISFILE no Vorbis is decoded here, and load_chunk
 * gives everything to SDL_mixer.
 */
#include "platform/sdl/vorbis_chunk.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/voice.h"

#if defined(KIDCARDS_VORBISFILE)
#include <vorbis/vorbisfile.h>
#endif

namespace kc {

#if defined(KIDCARDS_VORBISFILE)
namespace {

std::size_t rw_read(void* out, std::size_t size, std::size_t count, void* rw) {
    return SDL_RWread(static_cast<SDL_RWops*>(rw), out, size, count);
}
int rw_seek(void* rw, ogg_int64_t offset, int whence) {
    const int from = whence == SEEK_SET ? RW_SEEK_SET : whence == SEEK_CUR ? RW_SEEK_CUR : RW_SEEK_END;
    // SDL gives the new position where libvorbisfile expects fseek's 0 or -1.
    return SDL_RWseek(static_cast<SDL_RWops*>(rw), offset, from) < 0 ? -1 : 0;
}
long rw_tell(void* rw) { return long(SDL_RWtell(static_cast<SDL_RWops*>(rw))); }

// What a decoding holds, let go however it ends; `in` is closed unless
// the sound is handed back to SDL_mixer.
struct Decoding {
    SDL_RWops* in;
    OggVorbis_File file{};
    bool opened = false;
    SDL_AudioStream* stream = nullptr;
    ~Decoding() {
        // Cleared while `in` is still open, and only after a successful open, as a failed one
        // leaves nothing to clear.
        if (opened) ov_clear(&file);
        if (stream) SDL_FreeAudioStream(stream);
        if (in) SDL_RWclose(in);
    }
};

int bytes_per_sample(Uint16 format) { return SDL_AUDIO_BITSIZE(format) / 8; }

// A WAV's data is counted in 32 bits.
constexpr std::uint32_t kMaxWavData = 0xffffffffu - 36;

// Decodes the one Vorbis stream in `in` at the open device's format:
// `begin` is told how many bytes the stream says it comes to, `put` given
// them piece by piece. False with the reason in `why`, or with `why` empty
// (and `in` left open where it was) for what is left to SDL_mixer.
bool decode_vorbis(SDL_RWops* in, std::string* why, const std::function<bool(std::size_t)>& begin,
                   const std::function<bool(const Uint8*, std::size_t)>& put) {
    const Sint64 start = SDL_RWtell(in);
    Decoding d{in};
    auto refuse = [&](const std::string& reason) {
        *why = reason;
        return false;
    };
    auto leave_to_mixer = [&] {
        SDL_RWseek(in, start, RW_SEEK_SET);
        // Keeps the destructor from closing the stream, which the next reader needs.
        d.in = nullptr;
        why->clear();
        return false;
    };
    // With no close callback, ov_clear leaves `in` alone, so closing it stays with Decoding.
    d.opened = ov_open_callbacks(in, &d.file, nullptr, 0, ov_callbacks{rw_read, rw_seek, nullptr, rw_tell}) == 0;
    if (!d.opened) return leave_to_mixer();  // another codec in Ogg, perhaps
    const vorbis_info* info = ov_info(&d.file, -1);
    const ogg_int64_t frames = ov_pcm_total(&d.file, -1);
    // A chained file may change rate or channels between its streams, while the converter below is
    // set up for one.
    if (ov_streams(&d.file) != 1 || !info || frames < 0) return leave_to_mixer();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) return refuse("no sound device");
    d.stream = SDL_NewAudioStream(AUDIO_S16SYS, Uint8(info->channels), int(info->rate), format, Uint8(channels), rate);
    const std::size_t frame_bytes = std::size_t(channels) * std::size_t(bytes_per_sample(format));
    if (!d.stream) return refuse(SDL_GetError());
    // 44100 frames at 22050 Hz, for a 44100 Hz stereo 16-bit device, come to 88200 frames of 4
    // bytes, or 352800 bytes. Multiplying before dividing keeps the fraction of the ratio.
    if (!begin(std::size_t(frames) * std::size_t(rate) / std::size_t(info->rate) * frame_bytes))
        return refuse("out of memory");
    std::vector<Uint8> out;
    auto take = [&] {
        for (int ready; (ready = SDL_AudioStreamAvailable(d.stream)) > 0;) {
            out.resize(std::size_t(ready));
            int got = SDL_AudioStreamGet(d.stream, out.data(), ready);
            if (got <= 0) return got == 0;
            if (!put(out.data(), std::size_t(got))) return false;
        }
        return true;
    };
    char piece[8192];
    const int big_endian = SDL_BYTEORDER == SDL_BIG_ENDIAN;
    for (;;) {
        int section = 0;
        // Signed 16-bit samples in the machine's byte order, which is what the converter was told
        // to expect with AUDIO_S16SYS.
        long got = ov_read(&d.file, piece, sizeof piece, big_endian, 2, 1, &section);
        if (got == OV_HOLE) continue;  // a gap in the data, said by libvorbisfile and skipped
        if (got < 0) return refuse("the Vorbis stream is damaged");
        if (got == 0) break;
        // put leaves its own reason in `why`; when that is empty the failure is taken to be SDL's,
        // so `why` has to be empty on entry.
        if (SDL_AudioStreamPut(d.stream, piece, int(got)) != 0 || !take())
            return refuse(why->empty() ? SDL_GetError() : *why);
    }
    // The resampler may hold back the last samples until it is flushed, and these must be taken as
    // well.
    if (SDL_AudioStreamFlush(d.stream) != 0 || !take()) return refuse(why->empty() ? SDL_GetError() : *why);
    return true;
}

}  // namespace

bool decodes_vorbis() { return true; }

Mix_Chunk* load_vorbis_chunk(SDL_RWops* in, std::string* why) {
    Uint8* buffer = nullptr;
    std::size_t capacity = 0, length = 0;
    auto begin = [&](std::size_t bytes) {
        capacity = bytes + 256 * 4;  // the resampler may give a few frames more than the ratio says
        return (buffer = static_cast<Uint8*>(SDL_malloc(capacity))) != nullptr;
    };
    auto put = [&](const Uint8* samples, std::size_t bytes) {
        if (length + bytes > capacity) {  // longer than the stream said: grown once
            // At capacity 80000 and length 79000, 4000 more bytes give 83000 + 10000 = 93000, the
            // eighth being slack for later pieces.
            capacity = length + bytes + capacity / 8;
            // A failed realloc leaves the old buffer valid, to be freed at the end.
            auto* grown = static_cast<Uint8*>(SDL_realloc(buffer, capacity));
            if (!grown) {
                *why = "out of memory";
                return false;
            }
            buffer = grown;
        }
        std::memcpy(buffer + length, samples, bytes);
        length += bytes;
        return true;
    };
    Mix_Chunk* chunk = nullptr;
    if (decode_vorbis(in, why, begin, put)) {
        if (length == 0) *why = "it holds no sound";
        else if (!(chunk = chunk_owning(buffer, Uint32(length)))) *why = "out of memory";
    }
    // Without a chunk the buffer still belongs to this function; it is null when begin was not
    // reached, which SDL_free accepts.
    if (!chunk) SDL_free(buffer);
    return chunk;
}

bool decode_vorbis_to_wav(SDL_RWops* in, const std::string& file, std::string* why) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Samples are written just as the device takes them, so its format has to be the WAV's own.
    if (!Mix_QuerySpec(&rate, &format, &channels) || format != AUDIO_S16LSB) {
        SDL_RWclose(in);
        *why = "the sound device takes no 16-bit little-endian samples";
        return false;
    }
    const std::string part = file + ".part";
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (!out) {
        SDL_RWclose(in);
        *why = "cannot write " + part + ": " + std::strerror(errno);
        return false;
    }
    std::uint32_t length = 0;
    // A header for 0 bytes fills the first 44 bytes until the length is known and the real one is
    // written over it.
    auto begin = [&](std::size_t) { return std::fwrite(wav_header(rate, channels, 0).data(), 1, 44, out) == 44; };
    auto put = [&](const Uint8* samples, std::size_t bytes) {
        // The RIFF size also counts the 36 header bytes that follow it, so the sound gets that
        // much less than 32 bits allow.
        if (length + bytes > kMaxWavData) {
            *why = "it is too long for a WAV file";
            return false;
        }
        if (std::fwrite(samples, 1, bytes, out) != bytes) {
            *why = "cannot write " + part + ": " + std::strerror(errno);
            return false;
        }
        length += std::uint32_t(bytes);
        return true;
    };
    bool done = decode_vorbis(in, why, begin, put);
    if (!done && why->empty()) {  // not one Vorbis stream: not ours to copy
        SDL_RWclose(in);
        *why = "it is not one Vorbis stream";
    }
    const std::string header = wav_header(rate, channels, length);
    done = done && length > 0 && std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, 44, out) == 44;
    // Closed whatever happened before; buffered bytes may first fail to be written here.
    done = std::fclose(out) == 0 && done;
    if (done && std::rename(part.c_str(), file.c_str()) == 0) return true;
    if (why->empty()) *why = length == 0 ? "it holds no sound" : "cannot write " + file + ": " + std::strerror(errno);
    std::remove(part.c_str());
    return false;
}
#else
bool decodes_vorbis() { return false; }

Mix_Chunk* load_vorbis_chunk(SDL_RWops*, std::string* why) {
    // An empty reason with `in` untouched tells the caller to use SDL_mixer.
    why->clear();
    return nullptr;
}

bool decode_vorbis_to_wav(SDL_RWops* in, const std::string&, std::string* why) {
    SDL_RWclose(in);
    *why = "this build leaves Vorbis to SDL_mixer";
    return false;
}
#endif

Mix_Chunk* chunk_owning(Uint8* samples, Uint32 bytes) {
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (chunk) *chunk = Mix_Chunk{1, samples, bytes, MIX_MAX_VOLUME};
    return chunk;
}

Mix_Chunk* load_chunk(SDL_RWops* in, std::string* why) {
    char magic[4] = {};
    const Sint64 start = SDL_RWtell(in);
    const bool ogg = SDL_RWread(in, magic, 1, 4) == 4 && std::memcmp(magic, "OggS", 4) == 0;
    SDL_RWseek(in, start, RW_SEEK_SET);
    if (ogg && decodes_vorbis()) {
        if (Mix_Chunk* c = load_vorbis_chunk(in, why)) return c;
        if (!why->empty()) return nullptr;  // `in` is closed
    }
    // The 1 has SDL_mixer close `in` even when loading fails.
    Mix_Chunk* c = Mix_LoadWAV_RW(in, 1);
    if (!c) *why = Mix_GetError();
    return c;
}

}  // namespace kc
