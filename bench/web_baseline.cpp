// The browser build's baseline: a bare SDL2 page that draws one picture. Its
// first drawn frame is what the program's first frame is measured against
// (web/bench.mjs); the page reports it as Module.firstFrameMs.
#include <SDL.h>
#include <SDL_image.h>
#include <emscripten/emscripten.h>

namespace {

SDL_Renderer* renderer = nullptr;
SDL_Texture* picture = nullptr;
bool drawn = false;

void frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    if (drawn) return;
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    drawn = true;
    EM_ASM(Module.firstFrameMs = performance.now(););
}

}  // namespace

int main() {
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("baseline", 0, 0, 1280, 720, SDL_WINDOW_RESIZABLE);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    picture = IMG_LoadTexture(renderer, "/picture.png");
    if (!picture) {
        SDL_Log("no picture: %s", SDL_GetError());
        return 1;
    }
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
