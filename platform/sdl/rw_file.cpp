/*
 * Measures the opened file by seeking to its end, then wraps the same stream for SDL; a failure at
 * either stage leaves its text in `reason`.
 */
#include "platform/sdl/rw_file.h"

#include <cstdio>

#include "platform/regular_file.h"

namespace kc {

SDL_RWops* open_content_rw(const std::string& file, std::string* why, std::size_t limit) {
    std::string reason;
    std::FILE* in = fopen_regular_file(file, &reason);
    if (in && std::fseek(in, 0, SEEK_END) == 0) {
        long size = std::ftell(in);
        std::rewind(in);
        if (size >= 0 && static_cast<unsigned long>(size) > limit) {
            reason = std::to_string(size) + " bytes, more than the " + std::to_string(limit) + " allowed";
            std::fclose(in);
            in = nullptr;
        }
    }
    // SDL_TRUE hands over ownership: closing the SDL_RWops also closes `in`.
    SDL_RWops* rw = in ? SDL_RWFromFP(in, SDL_TRUE) : nullptr;
    if (in && !rw) {
        reason = SDL_GetError();
        std::fclose(in);
    }
    if (!rw) {
        // Passed through "%s" so that a percent sign in the reason is not read as a format.
        SDL_SetError("%s", reason.c_str());
        if (why) *why = reason;
    }
    return rw;
}

}  // namespace kc
