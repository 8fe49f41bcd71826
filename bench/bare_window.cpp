// The baseline the program is measured against: a bare SDL2 window that
// draws one 1280x720 picture (the given PNG, decoded and scaled to that size
// once) and redraws it only when an event asks for it. A click draws it
// mirrored (or back), so that a tap changes the pixels as a card change
// does: the same texture flipped, so that the window's memory stays that of
// one picture. Built as bare_voice (with SDL_mixer, which bare_window does not
// link, so that its memory stays that of a bare window) it also plays
// SOUND on a click, decoded once, on a device opened as the program opens
// its own: mono, 44.1 kHz, 2048-sample buffers.
// SDL_RENDER_DRIVER picks the renderer as it does for the program.
//
//   bare_window PICTURE.png
//   bare_voice PICTURE.png SOUND.ogg
#include <SDL.h>
#include <SDL_image.h>
#ifdef BARE_VOICE
#include <SDL_mixer.h>
#endif

#include <cstdio>

int main(int argc, char** argv) {
#ifdef BARE_VOICE
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare_voice PICTURE.png SOUND.ogg\n");
        return 2;
    }
#else
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_window PICTURE.png\n");
        return 2;
    }
#endif
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "error: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* picture = nullptr;
    if (SDL_Surface* decoded = renderer ? IMG_Load(argv[1]) : nullptr) {
        SDL_Surface* full = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* source = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
        if (full && source && SDL_BlitScaled(source, nullptr, full, nullptr) == 0)
            picture = SDL_CreateTextureFromSurface(renderer, full);
        SDL_FreeSurface(source);
        SDL_FreeSurface(full);
        SDL_FreeSurface(decoded);
    }
    if (!picture) {
        std::fprintf(stderr, "error: %s\n", SDL_GetError());
        return 1;
    }
#ifdef BARE_VOICE
    Mix_Chunk* sound = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 1, 2048) != 0 ||
        !(sound = Mix_LoadWAV(argv[2]))) {
        std::fprintf(stderr, "error: cannot play %s: %s\n", argv[2], Mix_GetError());
        return 1;
    }
#endif
    bool mirrored = false;
    for (bool draw = true;;) {
        if (draw) {
            SDL_RenderClear(renderer);
            SDL_RenderCopyEx(renderer, picture, nullptr, nullptr, 0, nullptr,
                             mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
            SDL_RenderPresent(renderer);
        }
        SDL_Event e;
        if (!SDL_WaitEvent(&e) || e.type == SDL_QUIT) break;
        draw = e.type == SDL_WINDOWEVENT || e.type == SDL_MOUSEBUTTONUP;
        if (e.type == SDL_MOUSEBUTTONUP) {
            mirrored = !mirrored;
#ifdef BARE_VOICE
            Mix_PlayChannel(-1, sound, 0);
#endif
        }
    }
#ifdef BARE_VOICE
    Mix_FreeChunk(sound);
    Mix_CloseAudio();
#endif
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
