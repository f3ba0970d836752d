#pragma once
// SDL_ttf, opened with the first text drawn: it brings FreeType, HarfBuzz and their own libraries,
// which the title's first frame (no text) need not wait for.
#include <SDL_ttf.h>

#include <string>

namespace eng {

struct FontLibrary {
  int (*Init)() = nullptr;
  void (*Quit)() = nullptr;
  TTF_Font* (*OpenFont)(const char*, int) = nullptr;
  void (*CloseFont)(TTF_Font*) = nullptr;
  SDL_Surface* (*RenderUTF8_Blended)(TTF_Font*, const char*, SDL_Color) = nullptr;
  int (*SizeUTF8)(TTF_Font*, const char*, int*, int*) = nullptr;
  int (*FontHeight)(const TTF_Font*) = nullptr;
};

// Loaded once; null, with the reason in *error, when the library or one of its functions is not there.
const FontLibrary* font_library(std::string* error);

}  // namespace eng
