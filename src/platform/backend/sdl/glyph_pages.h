#pragma once
// Text drawn from glyph pages: each letter (or letters the font draws as one shape, such as "fi")
// is rasterised once per pixel size into a shared page, and a text becomes one quad per letter.
// Texts then draw in the same runs as each other and as the art, instead of each one a texture
// and a draw call of its own.

#include <SDL.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/font_library.h"

namespace eng {

class GlyphPages {
 public:
  // Where a letter's raster sits on its page and in the text's raster (pixels, y down), with a
  // clear pixel around it so that filtering reads what the text's own raster would hold there.
  struct Piece {
    int glyph;    // index into the glyph table
    int x, y;     // the piece's top-left in the text's raster
  };
  struct Layout {
    int w = 0, h = 0;  // the text's raster, as SDL_ttf would render the whole line
    std::vector<Piece> pieces;
    long used = 0;
  };
  struct Glyph {
    int page = -1;      // -1: nothing to draw (a space); kAgain: its page was let go
    SDL_Rect src{};     // on the page, margin included
    int dx = 0, dy = 0; // src's top-left in the letter's own raster
    int width = 0;      // the letter's own raster width
    int px = 0;
    std::string letters;
  };
  static constexpr int kAgain = -2;
  static constexpr int kPageSize = 512;

  explicit GlyphPages(SDL_Renderer* r) : r_(r) {}
  ~GlyphPages();
  GlyphPages(const GlyphPages&) = delete;
  GlyphPages& operator=(const GlyphPages&) = delete;

  // The layout of one line at `px`, every letter on a page; null when there is no font.
  const Layout* layout(const std::string& text, int px, long frame);
  const Glyph& glyph(int index) const { return glyphs_[std::size_t(index)]; }
  SDL_Texture* page_texture(int page) const;
  void drawn_from(int page, long frame) { pages_[std::size_t(page)].drawn = frame; }
  // Lets go of layouts and pages nothing drew from for `idle` frames.
  void forget_unused(long frame, long idle);
  int page_count() const;

 private:
  struct Page {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    int x = 0, y = 0, row_h = 0;  // where the next letter goes
    long drawn = 0;
  };
  TTF_Font* font(int px);
  int glyph_index(TTF_Font* f, int px, const std::string& letters);
  bool raster(TTF_Font* f, Glyph& g);
  bool place(int w, int h, int& page, SDL_Rect& at);
  const std::vector<std::string>& joined(TTF_Font* f, int px);
  int width(TTF_Font* f, const std::string& s) const;

  SDL_Renderer* r_;
  const FontLibrary* ttf_ = nullptr;  // set with the first text
  bool ttf_ready_ = false, ttf_failed_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::map<int, std::vector<std::string>> joined_;  // by pixel size: letter runs drawn as one shape
  std::unordered_map<std::string, int> by_letters_;  // "px|letters" -> glyph index
  std::vector<Glyph> glyphs_;
  std::unordered_map<std::string, Layout> layouts_;  // "px|text"
  std::vector<Page> pages_;
  int newest_ = -1;  // the page that takes new letters
  long frame_ = 0;
};

}  // namespace eng
