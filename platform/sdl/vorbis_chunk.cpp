#include "platform/sdl/vorbis_chunk.h"

#include <cstring>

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
    Uint8* buffer = nullptr;
    ~Decoding() {
        if (opened) ov_clear(&file);
        if (stream) SDL_FreeAudioStream(stream);
        SDL_free(buffer);
        if (in) SDL_RWclose(in);
    }
};

int bytes_per_sample(Uint16 format) { return SDL_AUDIO_BITSIZE(format) / 8; }

}  // namespace

bool decodes_vorbis() { return true; }

Mix_Chunk* load_vorbis_chunk(SDL_RWops* in, std::string* why) {
    const Sint64 start = SDL_RWtell(in);
    Decoding d{in};
    auto refuse = [&](const std::string& reason) -> Mix_Chunk* {
        *why = reason;
        return nullptr;
    };
    auto leave_to_mixer = [&]() -> Mix_Chunk* {
        SDL_RWseek(in, start, RW_SEEK_SET);
        d.in = nullptr;
        why->clear();
        return nullptr;
    };
    d.opened = ov_open_callbacks(in, &d.file, nullptr, 0, ov_callbacks{rw_read, rw_seek, nullptr, rw_tell}) == 0;
    if (!d.opened) return leave_to_mixer();  // another codec in Ogg, perhaps
    const vorbis_info* info = ov_info(&d.file, -1);
    const ogg_int64_t frames = ov_pcm_total(&d.file, -1);
    if (ov_streams(&d.file) != 1 || !info || frames < 0) return leave_to_mixer();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) return refuse("no sound device");
    d.stream = SDL_NewAudioStream(AUDIO_S16SYS, Uint8(info->channels), int(info->rate), format, Uint8(channels), rate);
    const std::size_t frame_bytes = std::size_t(channels) * std::size_t(bytes_per_sample(format));
    // The resampler may give a few frames more than the ratio says.
    std::size_t capacity = (std::size_t(frames) * std::size_t(rate) / std::size_t(info->rate) + 256) * frame_bytes;
    d.buffer = d.stream ? static_cast<Uint8*>(SDL_malloc(capacity)) : nullptr;
    if (!d.buffer) return refuse("out of memory");
    std::size_t length = 0;
    auto take = [&] {
        for (int ready; (ready = SDL_AudioStreamAvailable(d.stream)) > 0;) {
            if (length + std::size_t(ready) > capacity) {  // longer than the stream said: grown once
                capacity = length + std::size_t(ready) + capacity / 8;
                auto* grown = static_cast<Uint8*>(SDL_realloc(d.buffer, capacity));
                if (!grown) return false;
                d.buffer = grown;
            }
            int got = SDL_AudioStreamGet(d.stream, d.buffer + length, ready);
            if (got <= 0) return got == 0;
            length += std::size_t(got);
        }
        return true;
    };
    char piece[8192];
    const int big_endian = SDL_BYTEORDER == SDL_BIG_ENDIAN;
    for (;;) {
        int section = 0;
        long got = ov_read(&d.file, piece, sizeof piece, big_endian, 2, 1, &section);
        if (got == OV_HOLE) continue;  // a gap in the data, said by libvorbisfile and skipped
        if (got < 0) return refuse("the Vorbis stream is damaged");
        if (got == 0) break;
        if (SDL_AudioStreamPut(d.stream, piece, int(got)) != 0 || !take()) return refuse(SDL_GetError());
    }
    if (SDL_AudioStreamFlush(d.stream) != 0 || !take()) return refuse(SDL_GetError());
    if (length == 0) return refuse("it holds no sound");
    Mix_Chunk* chunk = chunk_owning(d.buffer, Uint32(length));
    if (!chunk) return refuse("out of memory");
    d.buffer = nullptr;
    return chunk;
}
#else
bool decodes_vorbis() { return false; }

Mix_Chunk* load_vorbis_chunk(SDL_RWops*, std::string* why) {
    why->clear();
    return nullptr;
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
    Mix_Chunk* c = Mix_LoadWAV_RW(in, 1);
    if (!c) *why = Mix_GetError();
    return c;
}

}  // namespace kc
