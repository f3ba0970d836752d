// Text drawn letter by letter from glyph pages must look as the font library draws the whole line:
// the same raster size, every letter where the shaper put it, joined letters (fi) kept joined,
// accented letters of every language the game speaks.
#ifdef SALON_HAVE_SDL

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/backend/sdl/glyph_pages.h"
#include "platform/backend/sdl/sdl_draw.h"

using namespace eng;

namespace {

struct Canvas {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* r = nullptr;
  Canvas(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    r = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
  }
  ~Canvas() {
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
  }
  int alpha(int x, int y) const {
    return static_cast<int>(static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] >> 24);
  }
};

TEST(GlyphPages, LettersDrawnFromPagesMakeTheWholeLinesRaster) {
  const FontLibrary* ttf = font_library(nullptr);
  if (!ttf || game_font_path().empty() || ttf->Init() != 0) GTEST_SKIP() << "SDL_ttf or the game's font is missing";
  const std::string lines[] = {
      "Hello World!",
      "Confidentialité office fi fl",  // letters the font joins
      "Straße façade São Paulo niño über cœur",
      "¡Hola! ¿Qué? ÀÉÎÕÜ àèìòù çñÿ",
      "Ąčęłńśźż ŁŒŠŽ ğış őű",
      "300 1100 2200 +500",
      "jfy AVATAR Wa",  // overhangs and tight pairs
  };
  for (int px : {13, 24, 46}) {
    TTF_Font* font = ttf->OpenFont(game_font_path().c_str(), px);
    ASSERT_NE(font, nullptr);
    for (const std::string& line : lines) {
      SDL_Surface* whole = ttf->RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
      ASSERT_NE(whole, nullptr) << line;
      Canvas want(whole->w, whole->h), got(whole->w, whole->h);
      SDL_Texture* t = SDL_CreateTextureFromSurface(want.r, whole);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_RenderCopy(want.r, t, nullptr, nullptr);
      SDL_DestroyTexture(t);

      GlyphPages pages(got.r);
      const GlyphPages::Layout* layout = pages.layout(line, px, 1);
      ASSERT_NE(layout, nullptr) << line;
      EXPECT_EQ(layout->w, whole->w) << line << " at " << px;
      EXPECT_EQ(layout->h, whole->h) << line << " at " << px;
      for (const GlyphPages::Piece& p : layout->pieces) {
        const GlyphPages::Glyph& g = pages.glyph(p.glyph);
        const SDL_Rect to{p.x, p.y, g.src.w, g.src.h};
        SDL_RenderCopy(got.r, pages.page_texture(g.page), &g.src, &to);
      }
      // Where two letters touch, blending them one after the other rounds a little differently.
      int worst = 0;
      long total = 0;
      for (int y = 0; y < whole->h; ++y)
        for (int x = 0; x < whole->w; ++x) {
          const int d = std::abs(want.alpha(x, y) - got.alpha(x, y));
          worst = std::max(worst, d);
          total += d;
        }
      EXPECT_LE(worst, 24) << line << " at " << px;
      EXPECT_LE(total, 1500) << line << " at " << px;
      SDL_FreeSurface(whole);
    }
    ttf->CloseFont(font);
  }
  ttf->Quit();
}

// A page nothing drew from for a while is let go; its letters come back when next drawn.
TEST(GlyphPages, LettersOfAPageLetGoAreRasterisedAgain) {
  const FontLibrary* ttf = font_library(nullptr);
  if (!ttf || game_font_path().empty()) GTEST_SKIP() << "SDL_ttf or the game's font is missing";
  Canvas canvas(64, 64);
  GlyphPages pages(canvas.r);
  const GlyphPages::Layout* first = pages.layout("Ok", 20, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(pages.page_count(), 1);
  pages.layout("Ok", 20, 450);  // the line is still in use, its page was never drawn from
  pages.forget_unused(500, 120);
  EXPECT_EQ(pages.page_count(), 0);
  const GlyphPages::Layout* again = pages.layout("Ok", 20, 501);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(pages.page_count(), 1);
  ASSERT_FALSE(again->pieces.empty());
  for (const GlyphPages::Piece& p : again->pieces) EXPECT_NE(pages.page_texture(pages.glyph(p.glyph).page), nullptr);
}

}  // namespace

#endif  // SALON_HAVE_SDL
