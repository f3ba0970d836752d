/*
 * Binds seven SDL_ttf functions at run time into one static table, filled on the first call and
 * handed out on later ones. A failed attempt is kept as well: later calls return null again and do
 * not retry.
 */
#include "platform/backend/sdl/font_library.h"

#include "platform/base/loaded_library.h"

namespace eng {

const FontLibrary* font_library(std::string* error) {
  static LoadedLibrary lib("libSDL2_ttf-2.0.so.0");
  static const FontLibrary* loaded = []() -> const FontLibrary* {
    static FontLibrary f;
    const bool all = lib.bind("TTF_Init", f.Init) && lib.bind("TTF_Quit", f.Quit) && lib.bind("TTF_OpenFont", f.OpenFont) &&
                     lib.bind("TTF_CloseFont", f.CloseFont) && lib.bind("TTF_RenderUTF8_Blended", f.RenderUTF8_Blended) &&
                     lib.bind("TTF_SizeUTF8", f.SizeUTF8) && lib.bind("TTF_FontHeight", f.FontHeight);
    return all && lib.ok() ? &f : nullptr;
  }();
  if (!loaded && error) *error = lib.error();
  return loaded;
}

}  // namespace eng
