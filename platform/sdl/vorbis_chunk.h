// An Ogg Vorbis sound decoded whole into a mixer chunk in the device's
// format. SDL_mixer collects such a sound in pieces and then copies them
// into one buffer, so for a moment it holds the sound twice (24 s of music:
// 2 MB more at the start); here the buffer is sized once from the stream's
// own length and filled as it is decoded.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace kc {

// Whether this build decodes Vorbis itself (the browser's leaves it to SDL_mixer).
bool decodes_vorbis();

// The sound in `in` (read from its current place, and closed) as a chunk
// for the open device, or null with the reason in `why`. What is not one
// Vorbis stream (chained streams, another codec) is left to SDL_mixer:
// null with `*why` empty, `in` left open and where it was.
Mix_Chunk* load_vorbis_chunk(SDL_RWops* in, std::string* why);

// The sound in `in` (closed) decoded into the WAV file `file`, at the open
// device's rate and channels, a piece at a time: the sound is never whole
// in memory. Written beside it first and renamed into place, so `file` is
// whole or absent. False with the reason in `why`.
bool decode_vorbis_to_wav(SDL_RWops* in, const std::string& file, std::string* why);

// A chunk playing `samples` (SDL_malloc'd, in the device's format), which
// Mix_FreeChunk frees with it; null when there is no memory for it, the
// samples left to the caller.
Mix_Chunk* chunk_owning(Uint8* samples, Uint32 bytes);

// The chunk SDL_mixer decodes from `in` (closed), or the one above for Ogg Vorbis.
Mix_Chunk* load_chunk(SDL_RWops* in, std::string* why);

}  // namespace kc
