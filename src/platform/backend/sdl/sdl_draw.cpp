#include "platform/backend/sdl/sdl_draw.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/backend/sdl/font_library.h"
#include "platform/base/memory.h"
#include "platform/render/sprite_manifest.h"

namespace eng {

namespace {
// The groups' picture's run key: never an atlas or glyph page's.
constexpr long kGroupKey = 1L << 40;
// The groups' picture's side (see place_groups).
constexpr int kGroupSide = 1024;
// A page no sprite drew for this long is let go (about three seconds): a category the player left
// or a dress taken off stops holding its page, and a quick look back finds it still there.
constexpr long kIdlePageFrames = 180;
// A page drawn at this scale or less is held at half size.
constexpr float kHalfScale = 0.5f;
// Decoded pages the preloader keeps ready before they are drawn.
constexpr std::size_t kPagesAhead = 2;
// Glyph pages are cheaper to remake and go sooner.
constexpr long kIdleTextFrames = 120;
// Screen pixels per art pixel of a sprite drawn on `q` (0 for an empty sprite).
float drawn_scale(const ScreenQuad& q, const SpriteDef& s) {
  if (s.w <= 0 || s.h <= 0) return 0;
  const Vec2 x_axis = q.tr - q.tl, y_axis = q.bl - q.tl;
  return std::max(std::hypot(x_axis.x, x_axis.y) / float(s.w), std::hypot(y_axis.x, y_axis.y) / float(s.h));
}
Uint8 byte(float f) { return static_cast<Uint8>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color sdl_color(Color c) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; }
}  // namespace

std::filesystem::path game_font_path() {
  if (const char* env = std::getenv("SALON_FONT"); env && *env) return env;
  for (const char* p : {"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
                        "/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf",
                        "/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf"})
    if (std::filesystem::exists(p)) return p;
  return {};
}

// Decodes an atlas page, unless its header claims a size its sprites do not give it.
SDL_Surface* load_checked_page(const std::filesystem::path& file, const std::pair<int, int>* extent) {
  if (extent) {
    if (std::string why = atlas_page_refusal(file, *extent); !why.empty()) {
      std::fprintf(stderr, "salon: %s\n", why.c_str());
      SDL_SetError("%s", why.c_str());
      return nullptr;
    }
  }
  return IMG_Load(file.c_str());
}

AtlasPreloader::AtlasPreloader(std::filesystem::path assets) : assets_(std::move(assets)) {
  thread_ = std::thread([this] { run(); });
}

AtlasPreloader::~AtlasPreloader() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
    queue_.clear();
    cv_.notify_all();
  }
  thread_.join();
  for (auto& [f, d] : ready_) SDL_FreeSurface(d.image);
}

void AtlasPreloader::run() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    // A few pages ahead of the drawing, not a whole scene's: a page waiting here costs its full
    // decoded size on top of what is drawn.
    cv_.wait(lock, [&] { return stop_ || (!queue_.empty() && ready_.size() < kPagesAhead); });
    if (stop_) return;
    Wanted file = queue_.front();
    queue_.pop_front();
    decoding_ = file.file;
    lock.unlock();
    Decoded d = decode(file);
    lock.lock();
    decoding_.clear();
    pending_.erase(file.file);
    // Asked for no longer (another scene came first): it would only take a place ahead.
    if (stop_ || !wanted_.count(file.file)) SDL_FreeSurface(d.image);
    else if (auto [it, fresh] = ready_.emplace(file.file, d); !fresh) SDL_FreeSurface(d.image);
    cv_.notify_all();
  }
}

void AtlasPreloader::request(const std::vector<Wanted>& files) {
  std::lock_guard<std::mutex> lock(m_);
  wanted_.clear();
  for (const Wanted& w : files) wanted_.insert(w.file);
  for (auto it = ready_.begin(); it != ready_.end();) {
    if (wanted_.count(it->first)) { ++it; continue; }
    SDL_FreeSurface(it->second.image);
    it = ready_.erase(it);
  }
  // Queued again in the order asked for: the pages drawn first come first.
  for (const Wanted& w : queue_) pending_.erase(w.file);
  queue_.clear();
  for (const Wanted& w : files)
    if (!ready_.count(w.file) && w.file != decoding_ && pending_.insert(w.file).second) queue_.push_back(w);
  cv_.notify_all();
}

void AtlasPreloader::set_extents(std::map<std::string, std::pair<int, int>> extents) {
  std::lock_guard<std::mutex> lock(m_);
  extents_ = std::move(extents);
}

AtlasPreloader::Decoded AtlasPreloader::decode(const Wanted& file) {
  std::optional<std::pair<int, int>> extent;
  {
    std::lock_guard<std::mutex> lock(m_);
    if (auto it = extents_.find(file.file); it != extents_.end()) extent = it->second;
  }
  SDL_Surface* image = load_checked_page(assets_ / file.file, extent ? &*extent : nullptr);
  if (image && file.shift == 1) {
    SDL_Surface* half = half_size(image);
    SDL_FreeSurface(image);
    return {half, 1};
  }
  return {image, 0};
}

AtlasPreloader::Decoded AtlasPreloader::take(const std::string& file) {
  std::unique_lock<std::mutex> lock(m_);
  // Still queued: decoded here and now rather than waiting behind the pages queued before it.
  if (auto q = std::find_if(queue_.begin(), queue_.end(), [&](const Wanted& w) { return w.file == file; });
      q != queue_.end()) {
    Wanted w = *q;
    queue_.erase(q);
    pending_.erase(file);
    lock.unlock();
    return decode(w);
  }
  cv_.wait(lock, [&] { return decoding_ != file; });
  auto it = ready_.find(file);
  if (it == ready_.end()) return {};
  Decoded d = it->second;
  ready_.erase(it);
  cv_.notify_all();  // room for the next page
  return d;
}

std::optional<AtlasPreloader::Decoded> AtlasPreloader::take_ready(const std::string& file) {
  std::lock_guard<std::mutex> lock(m_);
  auto it = ready_.find(file);
  if (it == ready_.end()) return std::nullopt;
  Decoded d = it->second;
  ready_.erase(it);
  cv_.notify_all();
  return d;
}

SdlDraw::SdlDraw(SDL_Renderer* r, std::filesystem::path assets, std::unique_ptr<AtlasPreloader> preload)
    : r_(r), assets_(std::move(assets)), preload_(std::move(preload)), glyphs_(r) {
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(r, &info) == 0 && std::string(info.name) == "software";
  // The groups' picture holds their colour already weighted by coverage (drawn over clear
  // pixels), so it goes over the screen as such: the same as drawing their items there one by one.
  if (!software_ && (info.flags & SDL_RENDERER_TARGETTEXTURE))
    group_blend_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                              SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SdlDraw::~SdlDraw() {
  for (Page& p : pages_) if (p.texture) SDL_DestroyTexture(p.texture);
  if (group_picture_) SDL_DestroyTexture(group_picture_);
}

void SdlDraw::set_atlases(std::vector<std::string> files, std::vector<std::pair<int, int>> extents) {
  if (files == atlas_files_ && extents == atlas_extents_) return;
  for (Page& p : pages_)
    if (p.texture) SDL_DestroyTexture(p.texture);
  pages_.clear();
  held_shift_.clear();
  scene_pages_.clear();
  next_pages_.clear();
  atlas_files_ = std::move(files);
  atlas_extents_ = std::move(extents);
  if (preload_) {
    std::map<std::string, std::pair<int, int>> by_file;
    for (std::size_t i = 0; i < atlas_files_.size() && i < atlas_extents_.size(); ++i) by_file[atlas_files_[i]] = atlas_extents_[i];
    preload_->set_extents(std::move(by_file));
  }
}

namespace {
std::vector<int> valid_pages(const std::vector<int>& pages, std::size_t count) {
  std::vector<int> out;
  for (int p : pages)
    if (p >= 0 && std::size_t(p) < count && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  return out;
}
}  // namespace

void SdlDraw::use_atlases(const std::vector<int>& pages) {
  scene_pages_ = valid_pages(pages, atlas_files_.size());
  next_pages_.clear();
  std::vector<bool> wanted(atlas_files_.size(), false);
  for (int p : scene_pages_) wanted[std::size_t(p)] = true;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    if (i >= wanted.size() || !wanted[i]) {
      forget_atlas(i);
    } else if (pages_[i].for_next) {
      // Readied for this scene: from now on held as any page of it, let go when no longer drawn.
      pages_[i].for_next = false;
      pages_[i].drawn = frame_;
    }
  }
  settled_ = false;
  settle_at_frame_ = frame_ + 2;
  request_ahead();
  // A new scene: what the last one held (its pages, sounds and parsed file) goes back to the system
  // once the driver has let go of it.
  trim_at_frame_ = frame_ + 2;
}

// Two frames into a scene its start has run: a page it named but has not drawn (a tool that comes
// later, a panel its start hid) is not held as a texture meanwhile. It waits decoded on the
// preloader's thread, as a page named by a load always did.
void SdlDraw::settle_scene() {
  settled_ = true;
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].texture && pages_[i].undrawn && !pages_[i].for_next) forget_atlas(i);
  request_ahead();
}

void SdlDraw::prepare_atlases(const std::vector<int>& pages, const DrawList& picture) {
  next_pages_ = valid_pages(pages, atlas_files_.size());
  // Each page at the size the next scene's picture draws it at (as its first frame would choose),
  // else at the size it was last held at.
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  const ViewMapping v = letterbox(w, h);
  std::vector<float> scale(atlas_files_.size(), 0.0f);
  for (const DrawItem& item : picture.items)
    if (item.kind == DrawItem::Kind::Sprite && item.sprite && item.sprite->atlas >= 0 &&
        std::size_t(item.sprite->atlas) < scale.size()) {
      float& most = scale[std::size_t(item.sprite->atlas)];
      most = std::max(most, drawn_scale(item_quad(picture, item, v), *item.sprite));
    }
  held_shift_.resize(atlas_files_.size(), 0);
  for (int p : next_pages_)
    if (scale[std::size_t(p)] > 0) held_shift_[std::size_t(p)] = scale[std::size_t(p)] <= kHalfScale ? 1 : 0;
  request_ahead();
}

void SdlDraw::request_ahead() {
  if (!preload_) return;
  std::vector<AtlasPreloader::Wanted> files;
  for (const std::vector<int>* list : {&scene_pages_, &next_pages_})
    for (int p : *list) {
      const auto i = std::size_t(p);
      if (i >= pages_.size()) pages_.resize(i + 1);
      if (pages_[i].tried) continue;  // uploaded (or unreadable): nothing to decode
      pages_[i].asked = true;
      files.push_back({atlas_files_[i], i < held_shift_.size() ? held_shift_[i] : 0});
    }
  preload_->request(files);
}

void SdlDraw::upload_ahead() {
  if (!preload_) return;
  for (const std::vector<int>* list : {&scene_pages_, &next_pages_}) {
    if (list == &scene_pages_ && settled_) continue;
    for (int p : *list) {
      const auto i = std::size_t(p);
      if (i >= pages_.size()) pages_.resize(i + 1);
      Page& page = pages_[i];
      if (page.tried || !page.asked) continue;
      std::optional<AtlasPreloader::Decoded> image = preload_->take_ready(atlas_files_[i]);
      if (!image) return;  // still decoding: the pages are uploaded in the order they were asked for
      page.tried = true;
      page.asked = false;
      upload(i, *image, image->shift);
      page.undrawn = page.texture != nullptr;
      page.for_next = list == &next_pages_;
      page.drawn = frame_;
      return;
    }
  }
}

void SdlDraw::forget_atlas(std::size_t i) {
  if (pages_[i].texture) {
    SDL_DestroyTexture(pages_[i].texture);
    // The driver lets go of a texture's memory once the frames that drew it are done.
    trim_at_frame_ = frame_ + 2;
  }
  pages_[i] = Page{};
}

void SdlDraw::forget_unused_atlases() {
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].texture && !pages_[i].for_next && frame_ - pages_[i].drawn > kIdlePageFrames) forget_atlas(i);
}

int SdlDraw::loaded_atlases() const {
  int n = 0;
  for (const Page& p : pages_) n += p.texture != nullptr;
  return n;
}

int SdlDraw::atlas_shift(int index) const {
  if (index < 0 || std::size_t(index) >= pages_.size() || !pages_[std::size_t(index)].texture) return -1;
  return pages_[std::size_t(index)].shift;
}

SdlDraw::Page* SdlDraw::atlas(int index, float scale) {
  if (index < 0) return nullptr;
  auto i = static_cast<std::size_t>(index);
  if (i >= pages_.size()) pages_.resize(i + 1);
  Page& page = pages_[i];
  const int shift = scale <= kHalfScale ? 1 : 0;
  // Uploaded ahead at the size it was held at last, and drawn now at another: read as if it had
  // never been, so that the picture is the one a page loaded by this drawing makes.
  if (page.texture && page.undrawn && page.shift != shift) forget_atlas(i);
  // Held at half size and now drawn larger: read it again whole.
  if (page.texture && page.shift > shift) forget_atlas(i);
  page.drawn = frame_;
  page.undrawn = page.for_next = false;
  if (!page.tried) {
    // Atlases load when first drawn, so that start-up shows its first frame sooner.
    page.tried = true;
    page.asked = false;
    if (i < atlas_files_.size()) {
      AtlasPreloader::Decoded img = preload_ ? preload_->take(atlas_files_[i]) : AtlasPreloader::Decoded{};
      // Decoded smaller than it is drawn: read whole here.
      if (img.image && img.shift > shift) {
        SDL_FreeSurface(img.image);
        img = {};
      }
      if (!img.image) img = {load_checked_page(assets_ / atlas_files_[i], i < atlas_extents_.size() ? &atlas_extents_[i] : nullptr), 0};
      upload(i, img, shift);
    }
  }
  return page.texture ? &page : nullptr;
}

void SdlDraw::upload(std::size_t i, AtlasPreloader::Decoded img, int shift) {
  Page& page = pages_[i];
  if (img.image && img.shift < shift) {
    SDL_Surface* half = half_size(img.image);
    SDL_FreeSurface(img.image);
    img = {half, shift};
  }
  if (img.image) {
    page.texture = SDL_CreateTextureFromSurface(r_, img.image);
    page.shift = img.shift;
    SDL_FreeSurface(img.image);
  }
  if (!page.texture) {
    std::fprintf(stderr, "salon: cannot load atlas %s: %s\n", (assets_ / atlas_files_[i]).c_str(), IMG_GetError());
    return;
  }
  SDL_SetTextureBlendMode(page.texture, SDL_BLENDMODE_BLEND);
  if (i >= held_shift_.size()) held_shift_.resize(i + 1, 0);
  held_shift_[i] = page.shift;
}

SDL_Surface* half_size(SDL_Surface* image) {
  // PNG pages decode as RGBA already; anything else is converted first.
  const bool rgba = image->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_MUSTLOCK(image);
  SDL_Surface* in = rgba ? image : SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
  if (!in) return nullptr;
  const int w = in->w, h = in->h, hw = (w + 1) / 2, hh = (h + 1) / 2;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, hw, hh, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) {
    if (in != image) SDL_FreeSurface(in);
    return nullptr;
  }
  const auto* src = static_cast<const Uint8*>(in->pixels);
  auto* dst = static_cast<Uint8*>(out->pixels);
  for (int y = 0; y < hh; ++y)
    for (int x = 0; x < hw; ++x) {
      // Colour weighted by coverage, so a soft edge keeps its colour instead of darkening towards
      // the clear pixels beside it (they are black).
      unsigned sum[3] = {0, 0, 0}, alpha = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const int sx = 2 * x + dx, sy = 2 * y + dy;
          if (sx >= w || sy >= h) continue;
          const Uint8* px = src + std::size_t(sy) * in->pitch + std::size_t(sx) * 4;
          for (int c = 0; c < 3; ++c) sum[c] += unsigned(px[c]) * px[3];
          alpha += px[3];
        }
      Uint8* o = dst + std::size_t(y) * out->pitch + std::size_t(x) * 4;
      for (int c = 0; c < 3; ++c) o[c] = alpha ? Uint8((sum[c] + alpha / 2) / alpha) : 0;
      o[3] = Uint8((alpha + 2) / 4);
    }
  if (in != image) SDL_FreeSurface(in);
  return out;
}

namespace {
// The screen quad of a w x h pixel part at x, y of a text's raster laid on `line`.
ScreenQuad part_of(const ScreenQuad& line, const GlyphPages::Layout& t, int x, int y, int w, int h) {
  const Vec2 across = (line.tr - line.tl) * (1.0f / float(t.w)), down = (line.bl - line.tl) * (1.0f / float(t.h));
  const Vec2 tl = line.tl + across * float(x) + down * float(y);
  return {tl, tl + across * float(w), tl + down * float(h)};
}
}  // namespace

void SdlDraw::quad(SDL_Texture* tex, const ScreenQuad& on_screen, SDL_FRect src, Color c) {
  const ScreenQuad q = into_group_.on() ? ScreenQuad{into_group_(on_screen.tl), into_group_(on_screen.tr), into_group_(on_screen.bl)}
                                   : on_screen;
  int tw = 1, th = 1;
  if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  Vec2 x_axis = q.tr - q.tl, y_axis = q.bl - q.tl;
  bool axis_aligned = (std::fabs(x_axis.y) < 0.01f && std::fabs(y_axis.x) < 0.01f) ||
                      (std::fabs(x_axis.x) < 0.01f && std::fabs(y_axis.y) < 0.01f);
  if (tex && software_ && axis_aligned) {
    // SDL 2.26's software renderer takes an axis-aligned quad turned by a right angle for a
    // mirrored one; those go through RenderCopyEx there (other angles draw right as triangles).
    flush();
    bool mirrored = x_axis.x * y_axis.y - x_axis.y * y_axis.x < 0;
    Vec2 axis = mirrored ? Vec2{-x_axis.x, -x_axis.y} : x_axis;
    float w = std::hypot(x_axis.x, x_axis.y), h = std::hypot(y_axis.x, y_axis.y);
    Vec2 mid = (q.tr + q.bl) * 0.5f;
    SDL_FRect dst{mid.x - w * 0.5f, mid.y - h * 0.5f, w, h};
    SDL_Color col = sdl_color(c);
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    const SDL_Rect whole{static_cast<int>(src.x + 0.5f), static_cast<int>(src.y + 0.5f), static_cast<int>(src.w + 0.5f),
                         static_cast<int>(src.h + 0.5f)};
    ++calls_;
    SDL_RenderCopyExF(r_, tex, &whole, &dst, std::atan2(axis.y, axis.x) * 57.29578, nullptr,
                      mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return;
  }
  if (tex != batch_tex_) {
    flush();
    batch_tex_ = tex;
  }
  float u0 = src.x / tw, v0 = src.y / th;
  float u1 = (src.x + src.w) / tw, v1 = (src.y + src.h) / th;
  SDL_Color col = sdl_color(c);
  Vec2 br = q.br();
  int base = static_cast<int>(verts_.size());
  verts_.push_back({{q.tl.x, q.tl.y}, col, {u0, v0}});
  verts_.push_back({{q.tr.x, q.tr.y}, col, {u1, v0}});
  verts_.push_back({{q.bl.x, q.bl.y}, col, {u0, v1}});
  verts_.push_back({{br.x, br.y}, col, {u1, v1}});
  for (int k : {0, 1, 2, 1, 3, 2}) indices_.push_back(base + k);
}

void SdlDraw::flush() {
  calls_ += !indices_.empty();
  if (!indices_.empty())
    SDL_RenderGeometry(r_, batch_tex_, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
  verts_.clear();
  indices_.clear();
}

void SdlDraw::keep_picture(Kept how) {
  kept_ = how;
  kept_whole_ = false;
}

std::vector<PixelBox> SdlDraw::damage(const DrawList& list, int w, int h) {
  const PixelBox screen{0, 0, w, h};
  // Pages (re)loaded this frame, or read again whole, change items that did not change.
  bool pages_change = false;
  for (std::size_t i = 0; i < page_scale_.size(); ++i) {
    if (page_scale_[i] <= 0) continue;
    if (i >= pages_.size()) {
      pages_change = true;
      continue;
    }
    Page& page = pages_[i];
    const int shift = page_scale_[i] <= kHalfScale ? 1 : 0;
    // A page uploaded ahead at another size than this drawing is read again (atlas()).
    pages_change |= !page.tried || (page.texture && (page.shift > shift || (page.undrawn && page.shift != shift)));
    page.drawn = frame_;  // shown, though perhaps not drawn again
  }
  if (!kept_whole_ || pages_change || list.clear != drawn_.clear || list.view_height != drawn_.view_height ||
      list.view_centre != drawn_.view_centre)
    return {screen};
  const ChangedItems changed = changed_items(drawn_, list);
  std::vector<PixelBox> boxes;
  for (int i : changed.before) boxes.push_back(drawn_boxes_[std::size_t(i)].cut_to(screen));
  for (int i : changed.after) boxes.push_back(boxes_[std::size_t(i)].cut_to(screen));
  // Each region draws its items again: a few of them, and the whole screen once they would cover
  // much of it anyway.
  constexpr std::size_t kMostRegions = 8;
  std::vector<PixelBox> regions = join_boxes(std::move(boxes), kMostRegions);
  long area = 0;
  for (const PixelBox& r : regions) area += r.area();
  if (area * 2 > screen.area()) return {screen};
  return regions;
}

void SdlDraw::draw_item(const DrawList& list, std::size_t at_item) {
  const DrawItem& item = list.items[at_item];
  const ScreenQuad& q = ordered_[at_item].quad;
  switch (item.kind) {
    case DrawItem::Kind::Sprite: {
      if (!item.sprite) break;
      const SpriteDef& s = *item.sprite;
      const std::size_t at = static_cast<std::size_t>(s.atlas);
      Page* page = atlas(s.atlas, s.atlas >= 0 && at < page_scale_.size() ? page_scale_[at] : 1.0f);
      if (!page) break;
      const float k = page->shift ? 0.5f : 1.0f;
      quad(page->texture, q, SDL_FRect{s.x * k, s.y * k, s.w * k, s.h * k}, item.color);
      break;
    }
    case DrawItem::Kind::Rect:
    case DrawItem::Kind::Particle:
      quad(nullptr, q, SDL_FRect{0, 0, 0, 0}, item.color);
      break;
    case DrawItem::Kind::Text:
      if (const GlyphPages::Layout* t = texts_drawn_[at_item])
        for (const GlyphPages::Piece& p : t->pieces) {
          const GlyphPages::Glyph& g = glyphs_.glyph(p.glyph);
          SDL_Texture* tex = glyphs_.page_texture(g.page);
          if (!tex) continue;
          quad(tex, part_of(text_quads_[at_item], *t, p.x, p.y, g.src.w, g.src.h),
               SDL_FRect{float(g.src.x), float(g.src.y), float(g.src.w), float(g.src.h)}, item.color);
        }
      break;
  }
}

void SdlDraw::find_groups(const DrawList& list, const SDL_Rect& view) {
  found_.clear();
  if (group_blend_ == SDL_BLENDMODE_INVALID) return;
  const int n = static_cast<int>(list.items.size());
  for (int i = 0; i < n;) {
    const std::uint32_t id = list.items[std::size_t(i)].group;
    int end = i + 1;
    while (end < n && list.items[std::size_t(end)].group == id) ++end;
    // A group is kept only where its items follow one another and stay in the view (world items
    // of other sort orders may come between them; the view's clip is the screen's).
    bool keep = id != 0 && end - i > 1;
    for (const Group& g : found_) keep = keep && g.id != id;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int k = i; k < end && keep; ++k) {
      keep = !list.items[std::size_t(k)].bleed;
      const ScreenQuad& q = ordered_[std::size_t(k)].quad;
      for (const Vec2 p : {q.tl, q.tr, q.bl, q.br()}) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
    }
    if (keep) {
      // Whole pixels around it, a pixel wider each way for the filtered edges.
      Group g;
      g.id = id;
      g.first = i;
      g.count = end - i;
      const int l = int(std::floor(x0)) - 1, t = int(std::floor(y0)) - 1;
      const int r = int(std::ceil(x1)) + 1, b = int(std::ceil(y1)) + 1;
      g.box = {l, t, r - l, b - t};
      // The groups' picture is drawn unclipped: a group reaching out of the view is drawn as items.
      keep = l >= view.x && t >= view.y && r <= view.x + view.w && b <= view.y + view.h;
      if (keep) found_.push_back(std::move(g));
    }
    if (!keep && id != 0) {
      // Drawn item by item: an id seen twice is no group at all.
      std::erase_if(found_, [&](const Group& g) { return g.id == id; });
    }
    i = end;
  }
}

void SdlDraw::place_groups() {
  groups_redrawn_ = 0;
  if (found_.empty()) {
    groups_.clear();
    return;
  }
  // The groups' picture is made once, at one size: SDL keeps a framebuffer for each size of drawing
  // target it was given, and on Mesa's software GL that framebuffer holds on to the last texture
  // drawn into it, so a picture made afresh at each new size would stay in memory. Its sides are
  // powers of two: drawn into at the screen's width (1280, 640, 300...), Mesa's software GL gave
  // back parts of soft edges off by up to a third (DrawGroups tests); at 128 to 2048 it is right.
  // 1024 a side holds the level map's twenty cards at 1280 x 720; on a larger screen what does not
  // fit is drawn item by item.
  bool fresh = false;
  if (!group_picture_) {
    group_w_ = group_h_ = kGroupSide;
    group_picture_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, group_w_, group_h_);
    if (!group_picture_ || SDL_SetTextureBlendMode(group_picture_, group_blend_) != 0) {
      // This renderer cannot keep pictures after all: every item is drawn by itself from now on.
      if (group_picture_) SDL_DestroyTexture(group_picture_);
      group_picture_ = nullptr;
      group_w_ = group_h_ = 0;
      group_blend_ = SDL_BLENDMODE_INVALID;
      found_.clear();
      groups_.clear();
      return;
    }
    SDL_SetTextureScaleMode(group_picture_, SDL_ScaleModeNearest);
    fresh = true;
  }
  // Shelves across the picture, in the order the groups come: the same groups land in the same
  // places frame after frame. A group that does not fit is drawn item by item.
  int x = 0, y = 0, shelf = 0;
  std::erase_if(found_, [&](Group& g) {
    if (x + g.box.w > group_w_ && x > 0) {
      y += shelf + 1;
      x = shelf = 0;
    }
    if (g.box.w > group_w_ || y + g.box.h > group_h_) return true;
    g.at = {x, y, g.box.w, g.box.h};
    x += g.box.w + 1;
    shelf = std::max(shelf, g.box.h);
    return false;
  });
  for (Group& g : found_) {
    auto was = std::find_if(groups_.begin(), groups_.end(), [&](const Group& o) { return o.id == g.id; });
    const bool same = !fresh && was != groups_.end() && was->box.x == g.box.x && was->box.y == g.box.y &&
                      was->box.w == g.box.w && was->box.h == g.box.h && was->at.x == g.at.x && was->at.y == g.at.y;
    if (same) {
      g.drawn = std::move(was->drawn);
      g.view_height = was->view_height;
      g.view_centre = was->view_centre;
    }  // else drawn afresh below
  }
  groups_.swap(found_);
}

void SdlDraw::draw_groups(const DrawList& list) {
  // Every group whose picture is out of date is drawn in one go: their places in the kept
  // picture do not overlap, so their items share runs as the cards of a screen do.
  std::vector<SDL_Rect> clear;
  std::vector<OrderedQuad> items;
  std::vector<std::pair<int, GroupPlace>> item_of;  // list index, where its group is kept
  for (Group& g : groups_) {
    const auto first = list.items.begin() + g.first;
    if (g.view_height == list.view_height && g.view_centre == list.view_centre &&
        std::equal(g.drawn.begin(), g.drawn.end(), first, first + g.count, same_draw_item))
      continue;
    clear.push_back(g.at);
    const GroupPlace place{float(g.at.x - g.box.x), float(g.at.y + g.box.y + g.box.h)};
    for (int k = g.first; k < g.first + g.count; ++k) {
      OrderedQuad o = ordered_[std::size_t(k)];
      o.quad = {place(o.quad.tl), place(o.quad.tr), place(o.quad.bl)};
      items.push_back(o);
      item_of.emplace_back(k, place);
    }
    g.drawn.assign(first, first + g.count);
    g.view_height = list.view_height;
    g.view_centre = list.view_centre;
    ++groups_redrawn_;
  }
  if (clear.empty()) return;
  flush();
  SDL_SetRenderTarget(r_, group_picture_);
  SDL_RenderSetClipRect(r_, nullptr);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
  SDL_RenderFillRects(r_, clear.data(), static_cast<int>(clear.size()));
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  ++calls_;
  for (int k : batched_order(items)) {
    into_group_ = item_of[std::size_t(k)].second;
    draw_item(list, static_cast<std::size_t>(item_of[std::size_t(k)].first));
  }
  flush();
  into_group_ = {};
  batch_tex_ = nullptr;
  SDL_SetRenderTarget(r_, nullptr);
}

void SdlDraw::draw_region(const DrawList& list, const std::vector<int>& order, const PixelBox& region, bool whole,
                          const SDL_Rect& view) {
  const SDL_Rect box{region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0};
  const PixelBox view_box{view.x, view.y, view.x + view.w, view.y + view.h};
  const PixelBox in_view = view_box.cut_to(region);
  const SDL_Rect view_part{in_view.x0, in_view.y0, in_view.x1 - in_view.x0, in_view.y1 - in_view.y0};
  SDL_RenderSetClipRect(r_, whole ? nullptr : &box);
  SDL_Color bar = sdl_color(letterbox_bar_color(list.clear));
  SDL_SetRenderDrawColor(r_, bar.r, bar.g, bar.b, 255);
  if (whole) SDL_RenderClear(r_);
  else SDL_RenderFillRect(r_, &box);
  SDL_Color bg = sdl_color(list.clear);
  SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
  if (!in_view.empty()) SDL_RenderFillRect(r_, whole ? &view : &view_part);
  calls_ += 2;
  // Items clipped to the view (and the region); those that bleed to the region alone.
  const SDL_Rect* clip_view = whole ? &view : &view_part;
  const SDL_Rect* clip_bleed = whole ? nullptr : &box;
  SDL_RenderSetClipRect(r_, clip_view);
  bool clipped = true;

  for (int e : order) {
    const int index = entry_of_[static_cast<std::size_t>(e)];
    if (index < 0) {
      // A kept group, inside the view: one quad of the groups' picture.
      const Group& g = groups_[static_cast<std::size_t>(-1 - index)];
      const PixelBox at{g.box.x, g.box.y, g.box.x + g.box.w, g.box.y + g.box.h};
      if ((!whole && !at.overlaps(region)) || in_view.empty()) continue;
      if (!clipped) {
        flush();
        clipped = true;
        SDL_RenderSetClipRect(r_, clip_view);
      }
      quad(group_picture_, entries_[static_cast<std::size_t>(e)].quad,
           SDL_FRect{float(g.at.x), float(g.at.y), float(g.at.w), float(g.at.h)}, Color{1, 1, 1, 1});
      continue;
    }
    const auto at_item = static_cast<std::size_t>(index);
    if (!whole && !boxes_[at_item].overlaps(region)) continue;
    const DrawItem& item = list.items[at_item];
    if (!item.bleed && in_view.empty()) continue;
    if (item.bleed == clipped) {
      flush();
      clipped = !item.bleed;
      SDL_RenderSetClipRect(r_, clipped ? clip_view : clip_bleed);
    }
    draw_item(list, at_item);
  }
  flush();
  batch_tex_ = nullptr;
}

void SdlDraw::render(const DrawList& list) {
  ++frame_;
  calls_ = 0;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  ViewMapping v = letterbox(w, h);
  SDL_Rect view{static_cast<int>(v.left), static_cast<int>(v.top), static_cast<int>(v.width() + 0.5f),
                static_cast<int>(v.height() + 0.5f)};

  // Every item's screen quad first: the largest scale each page is drawn at this frame (screen
  // pixels per art pixel; a page drawn only at half size or less is held at half size, a quarter of
  // the memory and smoother than the full page squeezed), the pixels it can touch, and an order
  // that draws each texture in as few runs as the overlaps allow (every run is a draw call, and the
  // GL driver keeps memory for each call of a frame).
  ordered_.clear();
  texts_drawn_.assign(list.items.size(), nullptr);
  text_quads_.resize(list.items.size());
  boxes_.assign(list.items.size(), PixelBox{});
  page_scale_.assign(atlas_files_.size(), 0.0f);
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const DrawItem& item = list.items[i];
    OrderedQuad o;
    const long bleed = item.bleed ? 1 : 0;
    switch (item.kind) {
      case DrawItem::Kind::Sprite: {
        o.quad = item_quad(list, item, v);
        if (!item.sprite) break;
        boxes_[i] = pixels_of(o.quad);
        const SpriteDef& s = *item.sprite;
        o.key = (long(s.atlas) + 1) * 2 + bleed;
        if (s.atlas < 0 || std::size_t(s.atlas) >= page_scale_.size()) break;
        float& most = page_scale_[std::size_t(s.atlas)];
        most = std::max(most, drawn_scale(o.quad, s));
        break;
      }
      case DrawItem::Kind::Rect:
      case DrawItem::Kind::Particle:
        o.quad = item_quad(list, item, v);
        boxes_[i] = pixels_of(o.quad);
        o.key = bleed;  // flat colour: one run for all
        break;
      case DrawItem::Kind::Text: {
        if (item.text.empty()) break;
        const float px = text_pixel_size(list, item, v);
        const GlyphPages::Layout* t = glyphs_.layout(item.text, static_cast<int>(px), frame_);
        if (!t || t->w <= 0 || t->h <= 0) break;
        texts_drawn_[i] = t;
        const ScreenQuad line = text_quads_[i] =
            text_quad(list, item, v, px, static_cast<float>(t->w), static_cast<float>(t->h));
        if (t->pieces.empty()) break;
        // Ordered by its letters' bounds (a line's raster is taller and wider than its ink), in
        // the run of its first letter's page. Its pages are in use while it shows, drawn again
        // this frame or not.
        int x0 = t->w, y0 = t->h, x1 = 0, y1 = 0;
        for (const GlyphPages::Piece& p : t->pieces) {
          const GlyphPages::Glyph& g = glyphs_.glyph(p.glyph);
          x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
          x1 = std::max(x1, p.x + g.src.w), y1 = std::max(y1, p.y + g.src.h);
          if (g.page >= 0 && glyphs_.page_texture(g.page)) glyphs_.drawn_from(g.page, frame_);
        }
        o.quad = part_of(line, *t, x0, y0, x1 - x0, y1 - y0);
        boxes_[i] = pixels_of(o.quad);
        o.key = (long(atlas_files_.size()) + 1 + glyphs_.glyph(t->pieces.front().glyph).page) * 2 + bleed;
        break;
      }
    }
    ordered_.push_back(o);
  }

  const bool kept = kept_ == Kept::BackBuffer;
  if (kept_w_ != w || kept_h_ != h) kept_whole_ = false;
  kept_w_ = w, kept_h_ = h;
  const PixelBox screen{0, 0, w, h};
  redrawn_ = kept ? damage(list, w, h) : std::vector<PixelBox>{screen};
  const bool whole = redrawn_.size() == 1 && redrawn_.front().x0 == 0 && redrawn_.front().y0 == 0 &&
                     redrawn_.front().x1 == w && redrawn_.front().y1 == h;
  if (!redrawn_.empty()) {
    // Groups whose picture no longer shows them are drawn into it first, then each is drawn as
    // one quad of it, in the group's place in the order.
    find_groups(list, view);
    place_groups();
    draw_groups(list);
    entries_.clear();
    entry_of_.clear();
    for (std::size_t i = 0, g = 0; i < list.items.size();) {
      if (g < groups_.size() && groups_[g].first == static_cast<int>(i)) {
        // Kept upside down (see GroupPlace): its first row is the bottom of the box.
        const SDL_Rect& b = groups_[g].box;
        const Vec2 bottom_left{float(b.x), float(b.y + b.h)};
        entries_.push_back({kGroupKey, {bottom_left, bottom_left + Vec2{float(b.w), 0}, Vec2{float(b.x), float(b.y)}}});
        entry_of_.push_back(-1 - static_cast<int>(g));
        i += static_cast<std::size_t>(groups_[g++].count);
        continue;
      }
      entries_.push_back(ordered_[i]);
      entry_of_.push_back(static_cast<int>(i++));
    }
    const std::vector<int> order = batched_order(entries_);
    for (const PixelBox& region : redrawn_) draw_region(list, order, region, whole, view);
  }
  SDL_RenderSetClipRect(r_, nullptr);
  if (kept) {
    drawn_ = list;
    drawn_boxes_ = boxes_;
    kept_whole_ = true;
  }
  draw_calls_ = calls_;
  if (frame_ % 60 == 0) {
    glyphs_.forget_unused(frame_, kIdleTextFrames);
    forget_unused_atlases();
  }
  if (settle_at_frame_ && frame_ >= settle_at_frame_) {
    settle_at_frame_ = 0;
    settle_scene();
  }
  if (trim_at_frame_ && frame_ >= trim_at_frame_) {
    trim_at_frame_ = 0;
    return_free_memory();
  }
}

}  // namespace eng
