// The reference for the start-up benchmark: a bare SDL2 program with the same hints as arven that
// opens a 640 x 480 window, presents one frame of light blue and then waits for its close.
//   bare_sdl            through SDL's software renderer (the usual way)
//   bare_sdl --surface  straight into the window surface (the way arven presents)
#include <SDL.h>

#include <cstring>

int main(int argc, char** argv) {
  const bool windowSurface = argc > 1 && std::strcmp(argv[1], "--surface") == 0;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
  if (!window) return 1;
  if (windowSurface) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return 1;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 85, 85, 255));
    SDL_UpdateWindowSurface(window);
  } else {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 85, 85, 255, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
  }
  SDL_Event event;
  while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
  }
  SDL_Quit();
  return 0;
}
