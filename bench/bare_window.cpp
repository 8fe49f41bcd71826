// The baseline the program is measured against: a bare SDL2 window that
// draws one 1280x720 picture (the given PNG, decoded and scaled to that size
// once) and redraws it only when an event asks for it. SDL_RENDER_DRIVER
// picks the renderer as it does for the program.
//
//   bare_window PICTURE.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_window PICTURE.png\n");
        return 2;
    }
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
    for (bool draw = true;;) {
        if (draw) {
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, picture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        }
        SDL_Event e;
        if (!SDL_WaitEvent(&e) || e.type == SDL_QUIT) break;
        draw = e.type == SDL_WINDOWEVENT;
    }
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
