/*
 * Turns the world's sprites into a PNG and stores it under a free name. snapshot() copies what the
 * scene draws, compose() paints that copy into an Image with pixels from Atlases, encode_png()
 * packs it, and save_new() or offer_download() delivers it. Atlases streams a page's rows through
 * a pair of callbacks and keeps just the wanted rectangles. The cuts, the shared Atlases and the
 * folder override each have their own mutex, because the main loop and a worker may both reach
 * them.
 */
#include "photo/PhotoSaver.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/base/product.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#elif defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#pragma clang diagnostic ignored "-Wsign-compare"
#pragma clang diagnostic ignored "-Wunused-function"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#elif defined(__clang__)
#pragma clang diagnostic pop
#endif

#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

namespace Photo {

namespace {

using RowSink = void (*)(void* ctx, int y, const unsigned char* rgba);
using SizeSink = bool (*)(void* ctx, int w, int h);

#ifndef __EMSCRIPTEN__
// A read cursor over bytes owned by the caller; `at` never passes `size`, which keeps the
// subtraction in png_from_memory from wrapping.
struct PngInput {
  const unsigned char* data;
  std::size_t size, at;
};

// libpng asks for exactly n bytes and has no short read, so running out has to end in png_error,
// which does not return: it jumps to the setjmp in png_rows.
void png_from_memory(png_structp png, png_bytep out, png_size_t n) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  if (n > in->size - in->at) png_error(png, "truncated");
  std::memcpy(out, in->data + in->at, n);
  in->at += n;
}

// libpng one row at a time, so that a page is never whole in memory. Plain locals only: an error
// comes back through longjmp. Returns false when libpng cannot read it this way (then the whole
// picture is decoded instead); `row` is a buffer of at least 4 * 2048 bytes.
bool png_rows(const std::vector<unsigned char>& bytes, void* ctx, SizeSink size, RowSink sink, unsigned char* row,
              std::size_t row_bytes, bool* failed) {
  *failed = false;
  // Quiet: a page that cannot be read is left out of the photo, and the photo says so if it fails.
  png_structp png = png_create_read_struct(
      PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
      [](png_structp, png_const_charp) {});
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PngInput in{bytes.data(), bytes.size(), 0};
  // Errors raised in the libpng calls below land here, so the jump target has to be set before the
  // first read. Returning true with `failed` set means the file itself is bad, and for_each_row
  // then does not try the whole-picture decoder.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    *failed = true;
    return true;
  }
  png_set_read_fn(png, &in, png_from_memory);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  // Interlaced pages do not arrive as finished rows, and a page wider than the buffer would
  // overrun it: 8192 bytes hold 2048 pixels. This is decided before either callback has run, so
  // the fallback can start from nothing.
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE || std::size_t(w) * 4 > row_bytes) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // These four bring palette, grey, 16-bit and alpha-less pages to the same 4 bytes a pixel, with
  // 255 as the alpha where the page has none. They have to be set before png_read_update_info,
  // which puts them into effect for the rows.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  // A size callback that returns false stops the read without making it a failure: `failed` stays
  // false, so the caller still hears success.
  if (!size(ctx, static_cast<int>(w), static_cast<int>(h))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }
  for (png_uint_32 y = 0; y < h; ++y) {
    png_read_row(png, row, nullptr);
    sink(ctx, static_cast<int>(y), row);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
#endif

// Hands the picture's size, then each of its rows as 8-bit RGBA, top to bottom; false when it
// cannot be read.
bool for_each_row(const std::vector<unsigned char>& bytes, void* ctx, SizeSink size, RowSink sink) {
#ifndef __EMSCRIPTEN__
  std::vector<unsigned char> row(4 * 2048);
  bool failed = false;
  if (png_rows(bytes, ctx, size, sink, row.data(), row.size(), &failed)) return !failed;
#endif
  // Reached in the browser build, and elsewhere when png_rows declined the page or could not set
  // libpng up. The whole picture is in memory for as long as its rows are handed out.
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!px) return false;
  if (size(ctx, w, h))
    for (int y = 0; y < h; ++y) sink(ctx, y, px + static_cast<std::size_t>(y) * w * 4);
  stbi_image_free(px);
  return true;
}

std::optional<std::vector<unsigned char>> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // An empty file gives an empty vector, not nullopt; it is the decoder that then refuses it. The
  // extra parentheses keep the line from being parsed as a function declaration.
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes;
}

std::optional<Image> decode(const std::vector<unsigned char>& bytes) {
  int w = 0, h = 0, n = 0;
  // The last argument asks for 4 channels whatever the file has, so the size below is w * h * 4; n
  // merely receives the file's own count.
  unsigned char* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!px) return std::nullopt;
  Image img{w, h, std::vector<std::uint8_t>(px, px + static_cast<std::size_t>(w) * h * 4)};
  stbi_image_free(px);
  return img;
}

}  // namespace

// Null both when the file cannot be opened and when its bytes do not decode. The picture is
// decoded whole, without the row streaming that Atlases uses.
std::optional<Image> decode_png(const std::filesystem::path& file) {
  auto bytes = read_file(file);
  if (!bytes) return std::nullopt;
  return decode(*bytes);
}

// A key that is absent was never asked for; a key holding nullopt was tried and could not be cut.
// prepare() and cut() depend on that difference.
struct Atlases::Impl {
  std::filesystem::path folder;
  std::vector<std::string> files;
  std::mutex mutex;
  // Keyed by page and rectangle: a sprite's pixels are where it lies in its page.
  std::map<std::array<int, 5>, std::optional<Image>> cuts;
};

namespace {
std::array<int, 5> cut_key(const eng::SpriteDef& s) { return {s.atlas, s.x, s.y, s.w, s.h}; }
}  // namespace

Atlases::Atlases(std::filesystem::path folder, std::vector<std::string> files) : impl_(std::make_shared<Impl>()) {
  impl_->folder = std::move(folder);
  impl_->files = std::move(files);
}

void Atlases::prepare(const std::vector<eng::SpriteDef>& sprites) {
  // Held through the decoding too, so a second caller wanting the same sprites waits and then
  // finds them cut.
  std::lock_guard<std::mutex> lock(impl_->mutex);
  std::map<int, std::vector<const eng::SpriteDef*>> by_page;
  // Failed cuts count as present as well, so an unreadable page is not decoded again for the same
  // sprites. Grouping by page gives each page a single pass.
  for (const eng::SpriteDef& s : sprites)
    if (!impl_->cuts.count(cut_key(s))) by_page[s.atlas].push_back(&s);
  // A page's sprites take their rows as the page is read, so the page itself is never kept.
  struct Cutting {
    // Both vectors run in parallel: cuts[i] belongs to sprites[i]. The size callback fills `cuts`
    // before the first row arrives.
    std::vector<const eng::SpriteDef*> sprites;
    std::vector<Image> cuts;
    bool fits = false;
  };
  for (const auto& [index, wanted] : by_page) {
    Cutting c;
    c.sprites = wanted;
    const SizeSink size = [](void* ctx, int w, int h) {
      auto& c = *static_cast<Cutting*>(ctx);
      c.fits = true;
      for (const eng::SpriteDef* s : c.sprites) {
        // The rectangle must lie wholly within the page, or the row copy would read past the row.
        // With w = 1024, x = 1000 and a width of 24 just fits, and a width of 25 does not.
        const bool inside = s->w > 0 && s->h > 0 && s->x >= 0 && s->y >= 0 && s->x + s->w <= w && s->y + s->h <= h;
        // A sprite that does not fit still gets an empty Image, which keeps the indices aligned;
        // the empty buffer marks it as one to skip.
        c.cuts.push_back(inside ? Image{s->w, s->h, std::vector<std::uint8_t>(std::size_t(s->w) * s->h * 4)} : Image{});
      }
      return true;
    };
    const RowSink sink = [](void* ctx, int y, const unsigned char* rgba) {
      auto& c = *static_cast<Cutting*>(ctx);
      for (std::size_t i = 0; i < c.sprites.size(); ++i) {
        const eng::SpriteDef& s = *c.sprites[i];
        Image& img = c.cuts[i];
        if (img.rgba.empty() || y < s.y || y >= s.y + s.h) continue;
        const unsigned char* from = rgba + std::size_t(s.x) * 4;
        // For a sprite at x = 10, y = 100 and 3 wide, page row 102 gives its bytes 40 to 51, and
        // they land at byte 24, the start of the cut's third row.
        std::copy(from, from + std::size_t(s.w) * 4, &img.rgba[std::size_t(y - s.y) * s.w * 4]);
      }
    };
    bool read = false;
    // An index outside the file list, like a file that cannot be opened, leaves `read` false, and
    // the page's sprites are recorded as failed.
    if (index >= 0 && static_cast<std::size_t>(index) < impl_->files.size())
      if (auto bytes = read_file(impl_->folder / impl_->files[static_cast<std::size_t>(index)]))
        read = for_each_row(*bytes, &c, size, sink);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      // operator[] makes the entry even when nothing is moved in, and that nullopt is how a
      // failure is remembered. After an error midway the rows already copied are dropped with it,
      // so no half-filled sprite is drawn.
      std::optional<Image>& out = impl_->cuts[cut_key(*wanted[i])];
      if (read && c.fits && !c.cuts[i].rgba.empty()) out = std::move(c.cuts[i]);
    }
  }
}

const Image* Atlases::cut(const eng::SpriteDef& sprite) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto it = impl_->cuts.find(cut_key(sprite));
  // The pointer outlives the lock: map nodes do not move, entries are not erased, and prepare()
  // leaves finished ones alone. It is good for as long as the Atlases' data lives.
  return it != impl_->cuts.end() && it->second ? &*it->second : nullptr;
}

std::shared_ptr<Atlases> atlases_of(const eng::SpriteManifest& m) {
  // Held weakly: the cuts live only as long as their users.
  static std::mutex mutex;
  static std::weak_ptr<Atlases> cached;
  static std::filesystem::path cached_folder;
  static std::vector<std::string> cached_files;
  // The weak pointer and the folder and file list it was made for must change together, so one
  // lock covers the comparison and the update.
  std::lock_guard<std::mutex> lock(mutex);
  auto live = cached.lock();
  // A manifest with another folder or page list gets a new Atlases. Holders of the old one keep it
  // through their own shared_ptr.
  if (!live || cached_folder != m.folder() || cached_files != m.atlases()) {
    live = std::make_shared<Atlases>(m.folder(), m.atlases());
    cached = live;
    cached_folder = m.folder();
    cached_files = m.atlases();
  }
  return live;
}

Picture snapshot() {
  eng::DrawList list;
  eng::build_draw_list(list);
  Picture p;
  p.clear = list.clear;
  p.view_height = list.view_height;
  p.view_centre = list.view_centre;
  // Only sprites of the world: the buttons live on the UI canvas, the particles come and go.
  for (const eng::DrawItem& d : list.items)
    if (!d.ui && d.kind == eng::DrawItem::Kind::Sprite && d.sprite)
      p.pieces.push_back({*d.sprite, d.transform, d.local, d.color, d.flip_x});
  return p;
}

namespace {

struct Texel {
  float r, g, b, a;
};

// u and v run from 0 to 1 across the sprite, v downwards from its top row. The colour comes back
// premultiplied by the texel's alpha, which the blend in compose() counts on.
Texel sample(const Image& page, const eng::SpriteDef& s, float u, float v) {
  // Bilinear inside the sprite's own pixels (its cut), so neighbours in the atlas never bleed in.
  float x = u * s.w - 0.5f, y = v * s.h - 0.5f;
  // floor rather than a plain cast, because x can be negative at the left edge: at u = 0, x is
  // -0.5, x0 is -1 and fx is 0.5, and the clamp below turns both neighbours into column 0. A cast
  // would give x0 = 0 and a negative weight.
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  Texel out{0, 0, 0, 0};
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      int px = std::clamp(x0 + dx, 0, s.w - 1), py = std::clamp(y0 + dy, 0, s.h - 1);
      if (px < 0 || py < 0 || px >= page.width || py >= page.height) continue;
      const std::uint8_t* p = &page.rgba[(static_cast<std::size_t>(py) * page.width + px) * 4];
      float w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
      float a = p[3] / 255.0f * w;
      // premultiplied while filtering, so transparent texels add no colour
      out.r += p[0] / 255.0f * a;
      out.g += p[1] / 255.0f * a;
      out.b += p[2] / 255.0f * a;
      out.a += a;
    }
  return out;
}

}  // namespace

// Each band is cleared, painted with the pieces in list order and then converted to bytes. A piece
// that crosses several bands is drawn in parts, each cut off at the band's edges, so no row is
// blended twice.
Image compose(const Picture& list, Atlases& atlases, int width, int height) {
  Image img{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  // Blended in floats a band of rows at a time: a whole picture of them would be 11 MiB.
  constexpr int kBand = 48;
  std::vector<float> acc(static_cast<std::size_t>(width) * kBand * 3);
  // World units per output pixel, the view centred on the camera as the screen shows it.
  const float upp = list.view_height / static_cast<float>(height);
  const float half_w = width * 0.5f, half_h = height * 0.5f;
  std::vector<eng::SpriteDef> sprites;
  for (const Picture::Piece& d : list.pieces) sprites.push_back(d.sprite);
  // Done once ahead of the bands, since cut() does no decoding and returns null for a sprite that
  // was not prepared.
  atlases.prepare(sprites);
  for (int band = 0; band < height; band += kBand) {
    const int band_end = std::min(height, band + kBand);
    for (std::size_t i = 0; i < acc.size(); i += 3) {
      acc[i] = list.clear.r;
      acc[i + 1] = list.clear.g;
      acc[i + 2] = list.clear.b;
    }
    for (const Picture::Piece& d : list.pieces) {
      const Image* page = atlases.cut(d.sprite);
      if (!page) continue;
      const eng::Rect& r = d.local;
      // An empty rectangle would make the divisions for u and v below divide by zero.
      if (r.r <= r.l || r.t <= r.b) continue;
      eng::Rect wb = d.transform.bounds_of(r);
      // Rounded outwards so that no touched pixel is missed. A left edge 1 unit left of the view's
      // centre, at 0.01 units a pixel and 1280 wide, starts at -100 + 640 = 540.
      int x0 = std::max(0, static_cast<int>(std::floor((wb.l - list.view_centre.x) / upp + half_w)));
      int x1 = std::min(width, static_cast<int>(std::ceil((wb.r - list.view_centre.x) / upp + half_w)));
      // World y points up and picture rows run down, so the first row comes from the top edge wb.t
      // and the last from wb.b.
      int y0 = std::max(band, static_cast<int>(std::floor(half_h - (wb.t - list.view_centre.y) / upp)));
      int y1 = std::min(band_end, static_cast<int>(std::ceil(half_h - (wb.b - list.view_centre.y) / upp)));
      if (x0 >= x1 || y0 >= y1) continue;
      eng::Affine inv = d.transform.inverse();
      for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
          // The world position of the pixel's centre, hence the 0.5: in a 720-row picture at 0.01
          // units a pixel, row 0 lies 3.595 above the view's centre.
          eng::Vec2 world{list.view_centre.x + (px + 0.5f - half_w) * upp, list.view_centre.y + (half_h - py - 0.5f) * upp};
          eng::Vec2 l = inv.apply(world);
          // The bounds of a turned sprite also cover corners outside it, so each pixel is tested
          // in the sprite's own space. The far edges are excluded, so pieces that share an edge do
          // not both paint a pixel on it.
          if (l.x < r.l || l.x >= r.r || l.y < r.b || l.y >= r.t) continue;
          float u = d.flip_x ? (r.r - l.x) / (r.r - r.l) : (l.x - r.l) / (r.r - r.l);
          float v = (r.t - l.y) / (r.t - r.b);
          Texel t = sample(*page, d.sprite, u, v);
          float a = t.a * d.color.a;
          if (a <= 0) continue;
          float* o = &acc[(static_cast<std::size_t>(py - band) * width + px) * 3];
          // The texel already carries its own alpha, so only the tint's alpha is multiplied in. An
          // opaque red texel with a tint alpha of 0.5 over white gives red 0.5 + 0.5 = 1 and green
          // 0 + 0.5 = 0.5.
          o[0] = t.r * d.color.r * d.color.a + o[0] * (1 - a);
          o[1] = t.g * d.color.g * d.color.a + o[1] * (1 - a);
          o[2] = t.b * d.color.b * d.color.a + o[2] * (1 - a);
        }
      }
    }
    // The last band may be shorter than kBand, and the rest of `acc` is then left out. At 720 rows
    // the 15 bands come out even.
    const std::size_t floats = static_cast<std::size_t>(band_end - band) * width * 3;
    for (std::size_t i = 0, j = static_cast<std::size_t>(band) * width * 4; i < floats; i += 3, j += 4) {
      // Clamped before the cast, because a tint above 1 could push the sum past what a byte holds.
      // The alpha is set to 255, so the finished photo is opaque.
      for (int c = 0; c < 3; ++c) img.rgba[j + c] = static_cast<std::uint8_t>(std::lround(std::clamp(acc[i + c], 0.0f, 1.0f) * 255));
      img.rgba[j + 3] = 255;
    }
  }
  return img;
}

std::vector<std::uint8_t> encode_png(const Image& image) {
  std::vector<std::uint8_t> out;
  // A quick deflate: a photo is saved while the game plays on.
  stbi_write_png_compression_level = 4;
  // The encoder hands its output to the callback, which appends it to `out`. The last argument is
  // the length of a row in bytes, with no padding between rows.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        auto* p = static_cast<std::uint8_t*>(data);
        v->insert(v->end(), p, p + size);
      },
      &out, image.width, image.height, 4, image.rgba.data(), image.width * 4);
  return out;
}

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// "$HOME/Pictures" as user-dirs.dirs writes it: a quoted path that may start with $HOME.
std::optional<std::filesystem::path> user_dirs_entry(const std::filesystem::path& file, const std::string& home) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=";
    auto at = line.find_first_not_of(" \t");
    // The key must be the first thing on the line after blanks, which passes over lines commented
    // out with '#'.
    if (at == std::string::npos || line.compare(at, key.size(), key) != 0) continue;
    std::string v = line.substr(at + key.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // With a home of /home/me, "$HOME/Pics" becomes /home/me/Pics. A value that is still not
    // absolute is ignored, and the search goes on to the next line.
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    if (!v.empty() && v.front() == '/') return std::filesystem::path(v);
  }
  return std::nullopt;
}

}  // namespace

namespace {
std::mutex override_mutex;
std::filesystem::path override_dir;
}  // namespace

void set_pictures_override(std::filesystem::path dir) {
  std::lock_guard<std::mutex> lock(override_mutex);
  override_dir = std::move(dir);
}

std::filesystem::path pictures_dir() {
  {
    std::lock_guard<std::mutex> lock(override_mutex);
    if (!override_dir.empty()) return override_dir;
  }
  // Only an absolute path is taken from the environment; a relative one would depend on the
  // directory the game was started from.
  if (std::string direct = env("XDG_PICTURES_DIR"); !direct.empty() && direct.front() == '/') return direct;
  std::string home = env("HOME");
  std::string config = env("XDG_CONFIG_HOME");
  std::filesystem::path cfg = (!config.empty() && config.front() == '/') ? std::filesystem::path(config)
                                                                          : std::filesystem::path(home) / ".config";
  if (auto p = user_dirs_entry(cfg / "user-dirs.dirs", home)) return *p;
  return std::filesystem::path(home) / "Pictures";
}

std::filesystem::path photos_dir() {
  {
    // Checked here and not left to pictures_dir(), which would return the override and have the
    // product name appended to it. The block releases the lock before that call, because
    // pictures_dir() takes the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(override_mutex);
    if (!override_dir.empty()) return override_dir;
  }
  return pictures_dir() / eng::kProductName;
}

std::string stamp_now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // localtime_r fills our own struct, where localtime would share a static one between threads.
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

Saved save_new(const std::filesystem::path& dir, const std::string& stamp, const std::vector<std::uint8_t>& png) {
  Saved out;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    out.error = "cannot make the pictures folder " + dir.string() + ": " + ec.message();
    return out;
  }
  // The first try has no number and the later ones run from -2 to -999. Only a name already taken
  // moves on to the next; any other error ends the save.
  for (int n = 1; n < 1000; ++n) {
    std::string name = "salon-photo-" + stamp;
    if (n > 1) {
      name += '-';
      name += std::to_string(n);
    }
    name += ".png";
    std::filesystem::path file = dir / name;
    // O_EXCL: the name is ours only if nobody has it, not even a photo saved a moment ago.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      out.error = "cannot write " + file.string() + ": " + std::strerror(errno);
      return out;
    }
    std::size_t done = 0;
    while (done < png.size()) {
      // write() may take only part of the data, so the loop goes on from `done`; an interrupted
      // call is simply repeated.
      ssize_t w = ::write(fd, png.data() + done, png.size() - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        // The message is built before close and unlink, since either may change errno. The partial
        // file is then removed, so a failed save leaves no broken photo behind.
        out.error = "cannot write " + file.string() + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(file.c_str());
        return out;
      }
      done += static_cast<std::size_t>(w);
    }
    // Some file systems report a failed write only on close, so the photo counts as saved only
    // after this succeeds.
    if (::close(fd) != 0) {
      out.error = "cannot write " + file.string() + ": " + std::strerror(errno);
      ::unlink(file.c_str());
      return out;
    }
    out.ok = true;
    out.file = file;
    return out;
  }
  out.error = "no free photo name left in " + dir.string();
  return out;
}

bool offer_download(const std::string& name, const std::vector<std::uint8_t>& png) {
#ifdef __EMSCRIPTEN__
  // slice() copies the bytes out of the program's memory, so `png` may be freed as soon as this
  // returns.
  EM_ASM(
      {
        var bytes = HEAPU8.slice($0, $0 + $1);
        var blob = new Blob([bytes], {type : 'image/png'});
        var a = document.createElement('a');
        a.href = URL.createObjectURL(blob);
        a.download = UTF8ToString($2);
        document.body.appendChild(a);
        a.click();
        setTimeout(function() {
          // Released a second after the click and not at once, so that the browser has time to
          // start fetching from the URL.
          URL.revokeObjectURL(a.href);
          a.remove();
        }, 1000);
      },
      png.data(), png.size(), name.c_str());
  return true;
#else
  (void)name;
  (void)png;
  return false;
#endif
}

}  // namespace Photo
