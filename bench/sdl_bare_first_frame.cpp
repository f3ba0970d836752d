// The floor for the game's start-up: a bare SDL program that opens the same window with the same
// renderer choice, clears it once, presents, and exits. Compare with `salon --window --frames 1`.
#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const char* want = argc > 1 ? argv[1] : nullptr;  // a render driver name; default: GL first
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "sdl_bare_first_frame: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* w = SDL_CreateWindow("Beauty Salon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = nullptr;
  const char* order[] = {"opengles2", "opengl", "software"};
  for (const char* name : order) {
    if (want && std::strcmp(want, name) != 0) continue;
    for (int i = 0; i < SDL_GetNumRenderDrivers() && !r; ++i) {
      SDL_RendererInfo info{};
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) {
        if (std::strcmp(name, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(w, i, 0);
      }
    }
    if (r) break;
  }
  if (!w || !r) {
    std::fprintf(stderr, "sdl_bare_first_frame: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_SetRenderDrawColor(r, 250, 237, 245, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
