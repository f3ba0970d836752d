// The floor for the game's start-up: a bare SDL program that opens the same window with the same
// renderer choice, clears it once, presents, and exits. Compare with `salon --window --frames 1`.
//
// sdl_bare_first_frame [RENDERER] [--textured]: with --textured it also draws one small
// half-transparent textured quad the way the game draws (SDL_RenderGeometry, blended), which makes
// a GL driver build the shaders any drawing program needs: the floor of memory for drawing at all.
#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const char* want = argc > 1 ? argv[1] : nullptr;  // a render driver name; default: GL first
  const bool textured = argc > 2 && std::strcmp(argv[2], "--textured") == 0;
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
  if (textured) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 64, 64);
    static Uint32 pixels[64 * 64];
    for (Uint32& p : pixels) p = 0x80c0a0f0u;
    SDL_UpdateTexture(t, nullptr, pixels, 64 * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    const SDL_Color c{255, 255, 255, 200};
    const SDL_Vertex v[4] = {{{100, 100}, c, {0, 0}}, {{164, 100}, c, {1, 0}}, {{100, 164}, c, {0, 1}}, {{164, 164}, c, {1, 1}}};
    const int idx[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(r, t, v, 4, idx, 6);
    SDL_RenderGeometry(r, nullptr, v, 4, idx, 6);
    SDL_DestroyTexture(t);
  }
  SDL_RenderPresent(r);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
