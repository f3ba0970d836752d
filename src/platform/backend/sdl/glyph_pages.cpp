/*
 * Turns a line of text into quads cut from shared textures. On a cache miss, layout splits the
 * line into letters and joined runs, has each rasterised and packed into the newest page, and
 * places them by measuring prefixes of the line. Glyphs are only ever appended, so their indexes
 * stay valid in cached layouts while pages come and go. A glyph whose page is destroyed is marked
 * kAgain and rasterised again when a cached layout holding it is next asked for.
 */
#include "platform/backend/sdl/glyph_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/backend/sdl/sdl_draw.h"

namespace eng {

namespace {
constexpr Uint32 kClearWhite = 0x00FFFFFF;  // ARGB: white, fully clear, so that filtered edges stay white
// Runs of letters a font may draw as one shape; those the font does join are kept whole.
const char* const kMaybeJoined[] = {"ffi", "ffl", "ff", "fi", "fl", "fj", "ft", "tt"};

// Counts the bytes of the UTF-8 character starting at `at`, its continuation bytes (10xxxxxx)
// included. For the bytes C3 A9, A9 & C0 gives 80, so the length is 2.
std::size_t letter_length(const std::string& s, std::size_t at) {
  std::size_t end = at + 1;
  while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

// Takes over the surface: it is returned as it is, or freed once converted, so the caller frees
// only the result. Null passes through, and a failed conversion gives null too.
SDL_Surface* argb(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}
// Needs a surface that went through argb. The pitch is in bytes and may include padding, so rows
// are stepped by pitch / 4 and not by the width.
Uint8 alpha_at(const SDL_Surface* s, int x, int y) {
  return static_cast<Uint8>(static_cast<const Uint32*>(s->pixels)[std::size_t(y) * std::size_t(s->pitch / 4) + std::size_t(x)] >> 24);
}
}  // namespace

GlyphPages::~GlyphPages() {
  for (Page& p : pages_)
    if (p.texture) SDL_DestroyTexture(p.texture);
  // Fonts must be closed before Quit. ttf_ is set whenever fonts_ holds anything, as font() loads
  // the library first.
  for (auto& [px, f] : fonts_) ttf_->CloseFont(f);
  if (ttf_ready_) ttf_->Quit();
}

// Loads the library, starts it and opens each size on first use. One failure at any of these steps
// stops text at every size, so the message is printed once and not for each text and frame.
TTF_Font* GlyphPages::font(int px) {
  if (ttf_failed_) return nullptr;
  if (!ttf_ready_) {
    std::string missing;
    ttf_ = font_library(&missing);
    if (!ttf_) {
      std::fprintf(stderr, "salon: %s; text is not drawn\n", missing.c_str());
      ttf_failed_ = true;
      return nullptr;
    }
    if (ttf_->Init() != 0) {
      std::fprintf(stderr, "salon: cannot start SDL_ttf: %s; text is not drawn\n", SDL_GetError());
      ttf_failed_ = true;
      return nullptr;
    }
    ttf_ready_ = true;
  }
  if (auto it = fonts_.find(px); it != fonts_.end()) return it->second;
  std::filesystem::path file = game_font_path();
  TTF_Font* f = file.empty() ? nullptr : ttf_->OpenFont(file.c_str(), px);
  if (!f) {
    std::fprintf(stderr, "salon: cannot open the font %s (%s); text is not drawn (fonts-quicksand has it, $SALON_FONT names another)\n",
                 file.empty() ? "Quicksand" : file.c_str(), file.empty() ? "not installed" : SDL_GetError());
    ttf_failed_ = true;
    return nullptr;
  }
  fonts_[px] = f;
  return f;
}

int GlyphPages::width(TTF_Font* f, const std::string& s) const {
  int w = 0, h = 0;
  return ttf_->SizeUTF8(f, s.c_str(), &w, &h) == 0 ? w : 0;
}

// A line's letters sit where the shaper put them: the line up to a letter is as wide as the
// letter's right edge, and that edge is as far from the letter's start as in its own raster.
// Letters a font joins into one shape are found by drawing them both ways once per size.
const std::vector<std::string>& GlyphPages::joined(TTF_Font* f, int px) {
  // The entry is made before measuring, so a size at which no run is joined is also remembered and
  // not measured again.
  auto [it, fresh] = joined_.try_emplace(px);
  if (!fresh) return it->second;
  for (const char* run : kMaybeJoined) {
    const std::string s = run;
    SDL_Surface* whole = argb(ttf_->RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!whole) continue;
    std::vector<int> composed(std::size_t(whole->w) * std::size_t(whole->h), 0);
    for (std::size_t at = 0; at < s.size(); ++at) {
      const std::string letter = s.substr(at, 1);
      SDL_Surface* one = argb(ttf_->RenderUTF8_Blended(f, letter.c_str(), SDL_Color{255, 255, 255, 255}));
      if (!one) continue;
      const int x0 = width(f, s.substr(0, at + 1)) - one->w;
      for (int y = 0; y < std::min(one->h, whole->h); ++y)
        for (int x = 0; x < one->w; ++x) {
          const int X = x0 + x;
          if (X < 0 || X >= whole->w) continue;
          int& d = composed[std::size_t(y) * std::size_t(whole->w) + std::size_t(X)];
          const int a = alpha_at(one, x, y);
          // Overlapping letters add up as layers of coverage, not as a plain sum: 128 over 128
          // gives 128 + 128 - 64 = 192, and the result cannot pass 255.
          d = d + a - d * a / 255;
        }
      SDL_FreeSurface(one);
    }
    int worst = 0;
    for (int y = 0; y < whole->h; ++y)
      for (int x = 0; x < whole->w; ++x)
        worst = std::max(worst, std::abs(alpha_at(whole, x, y) - composed[std::size_t(y) * std::size_t(whole->w) + std::size_t(x)]));
    SDL_FreeSurface(whole);
    // The run counts as joined when even one pixel differs by more than 16 of 255; smaller
    // differences let it be drawn letter by letter.
    if (worst > 16) it->second.push_back(s);
  }
  return it->second;
}

bool GlyphPages::place(int w, int h, int& page, SDL_Rect& at) {
  // Rows of letters, one page after another; a letter larger than a page gets one of its own.
  auto fits = [&](Page& p) {
    // Starts a new row when the letter would pass the right edge: on a page 512 wide with x at
    // 500, a letter 20 wide goes to x 0, below the tallest letter of the row.
    if (p.x + w > p.w) p.x = 0, p.y += p.row_h, p.row_h = 0;
    return p.y + h <= p.h;
  };
  // Only the newest page is tried. Its texture is checked first, because forget_unused may have
  // emptied that slot.
  int slot = newest_ >= 0 && pages_[std::size_t(newest_)].texture && fits(pages_[std::size_t(newest_)]) ? newest_ : -1;
  if (slot < 0) {
    Page p;
    p.w = std::max(kPageSize, w);
    p.h = std::max(kPageSize, h);
    // Dated as drawn now, so that forget_unused does not take the page for an idle one before its
    // first quad.
    p.drawn = frame_;
    p.texture = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.w, p.h);
    if (!p.texture) return false;
    std::vector<Uint32> clear(std::size_t(p.w) * std::size_t(p.h), kClearWhite);
    SDL_UpdateTexture(p.texture, nullptr, clear.data(), p.w * 4);
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    // An emptied slot is reused and slots are never erased, since glyphs name their page by index.
    auto free_slot = std::find_if(pages_.begin(), pages_.end(), [](const Page& q) { return !q.texture; });
    if (free_slot == pages_.end()) free_slot = pages_.insert(pages_.end(), Page{});
    *free_slot = p;
    slot = newest_ = int(free_slot - pages_.begin());
  }
  Page& p = pages_[std::size_t(slot)];
  at = SDL_Rect{p.x, p.y, w, h};
  p.x += w + 1;  // a clear pixel between letters
  p.row_h = std::max(p.row_h, h + 1);
  page = slot;
  return true;
}

// Draws the letters and stores only their inked box on a page. A space succeeds with page -1: its
// width is known, but it takes no room.
bool GlyphPages::raster(TTF_Font* f, Glyph& g) {
  SDL_Surface* s = argb(ttf_->RenderUTF8_Blended(f, g.letters.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!s) return false;
  g.width = s->w;
  // The box starts inside out, so x1 is still -1 after the scan when no pixel has ink.
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      if (alpha_at(s, x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  g.page = -1;
  if (x1 >= 0) {
    // The ink with a clear pixel around it.
    const int w = x1 - x0 + 3, h = y1 - y0 + 3;
    // Ink in columns 2 to 9 is 8 wide, so w is 9 - 2 + 3 = 10 and the ink begins at column 1.
    std::vector<Uint32> px(std::size_t(w) * std::size_t(h), kClearWhite);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        px[std::size_t(y - y0 + 1) * std::size_t(w) + std::size_t(x - x0 + 1)] =
            static_cast<const Uint32*>(s->pixels)[std::size_t(y) * std::size_t(s->pitch / 4) + std::size_t(x)];
    int page = -1;
    SDL_Rect at{};
    if (place(w, h, page, at)) {
      SDL_UpdateTexture(pages_[std::size_t(page)].texture, &at, px.data(), w * 4);
      g.page = page;
      g.src = at;
      // Can be -1, when the ink starts at the raster's first column and the margin lies outside
      // it.
      g.dx = x0 - 1;
      g.dy = y0 - 1;
    }
  }
  SDL_FreeSurface(s);
  return true;
}

// The glyph keeps its size and letters so that raster can redo it later from the glyph alone. A
// failed raster is not cached, and -1 makes layout skip the letter.
int GlyphPages::glyph_index(TTF_Font* f, int px, const std::string& letters) {
  std::string key = std::to_string(px) + '|' + letters;
  if (auto it = by_letters_.find(key); it != by_letters_.end()) return it->second;
  Glyph g;
  g.px = px;
  g.letters = letters;
  if (!raster(f, g)) return -1;
  glyphs_.push_back(g);
  by_letters_.emplace(std::move(key), int(glyphs_.size() - 1));
  return int(glyphs_.size() - 1);
}

// The result points into layouts_, whose elements stay in place as the map grows; it holds until
// forget_unused drops the entry. The frame is kept for place, which dates new pages with it.
const GlyphPages::Layout* GlyphPages::layout(const std::string& text, int px, long frame) {
  frame_ = frame;
  std::string key = std::to_string(px) + '|' + text;
  auto it = layouts_.find(key);
  if (it != layouts_.end()) {
    // Letters whose page was let go are rasterised again.
    for (const Piece& p : it->second.pieces)
      if (Glyph& g = glyphs_[std::size_t(p.glyph)]; g.page == kAgain) {
        TTF_Font* f = font(px);
        if (!f || !raster(f, g)) return nullptr;
      }
    it->second.used = frame;
    return &it->second;
  }
  TTF_Font* f = font(px);
  if (!f) return nullptr;
  Layout out;
  out.w = width(f, text);
  out.h = ttf_->FontHeight(f);
  const std::vector<std::string>& joins = joined(f, px);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t n = letter_length(text, at);
    // The runs keep the order of kMaybeJoined, longer ones first, so "ffi" is matched before "ff"
    // could split it.
    for (const std::string& j : joins)
      if (text.compare(at, j.size(), j) == 0) {
        n = j.size();
        break;
      }
    const int index = glyph_index(f, px, text.substr(at, n));
    at += n;
    if (index < 0) continue;
    // glyph_index may grow glyphs_ and move its elements, so this reference must not be kept past
    // the current turn of the loop.
    const Glyph& g = glyphs_[std::size_t(index)];
    if (g.page == -1) continue;
    // If the text up to and including this letter is 20 wide and the letter's raster 11, the
    // raster starts at 9; dx then moves to the inked box.
    const int x = width(f, text.substr(0, at)) - g.width;
    out.pieces.push_back(Piece{index, x + g.dx, g.dy});
  }
  out.used = frame;
  return &layouts_.insert_or_assign(std::move(key), std::move(out)).first->second;
}

SDL_Texture* GlyphPages::page_texture(int page) const {
  return page >= 0 && std::size_t(page) < pages_.size() ? pages_[std::size_t(page)].texture : nullptr;
}

// Layouts and pages age separately, so a layout can outlive a page it uses. With idle 60,
// something last used at frame 100 stays at frame 160 and goes at 161.
void GlyphPages::forget_unused(long frame, long idle) {
  std::erase_if(layouts_, [&](const auto& kv) { return frame - kv.second.used > idle; });
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    Page& p = pages_[i];
    if (!p.texture || frame - p.drawn <= idle) continue;
    SDL_DestroyTexture(p.texture);
    p = Page{};
    for (Glyph& g : glyphs_)
      if (g.page == int(i)) g.page = kAgain;
  }
}

int GlyphPages::page_count() const {
  return int(std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.texture != nullptr; }));
}

}  // namespace eng
