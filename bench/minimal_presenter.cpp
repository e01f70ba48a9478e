// SPDX-License-Identifier: MIT
// The yardstick for the game's own cost: a bare SDL program that only presents a 480 x 480
// frame every 34 ms through the same cheapest path, until its window is asked to close.
#include <SDL.h>

int main()
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("Presenter", 0, 0, 480, 480, SDL_WINDOW_BORDERLESS);
    if (window == nullptr)
        return 1;
    Uint8 shade = 64;  // the first frame is not black, so that a look at the screen sees it come
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) {
                SDL_Quit();
                return 0;
            }
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, shade++));
        SDL_UpdateWindowSurface(window);
        SDL_Delay(34);
    }
}
