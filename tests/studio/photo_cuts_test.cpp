// The photo draws from sprite cuts of the atlas pages: each cut must hold exactly its rectangle of
// the page, and a sprite whose page or rectangle cannot be read must be left out, not read past.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "photo/PhotoSaver.h"
#include "platform/render/sprite_manifest.h"

namespace fs = std::filesystem;

namespace {

// A page whose every pixel tells where it is: r = x, g = y, b = 7, a = 255.
constexpr int kPageW = 40, kPageH = 24;

fs::path write_page(const fs::path& dir) {
  Photo::Image page{kPageW, kPageH, std::vector<std::uint8_t>(kPageW * kPageH * 4)};
  for (int y = 0; y < kPageH; ++y)
    for (int x = 0; x < kPageW; ++x) {
      std::uint8_t* p = &page.rgba[(y * kPageW + x) * 4];
      p[0] = std::uint8_t(x);
      p[1] = std::uint8_t(y);
      p[2] = 7;
      p[3] = 255;
    }
  std::vector<std::uint8_t> png = Photo::encode_png(page);
  fs::create_directories(dir);
  std::ofstream(dir / "atlas-t-0.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  // The same page cut short in the middle of its pixels, as a damaged install would have it.
  std::ofstream(dir / "atlas-t-short.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size() * 2 / 3));
  return dir;
}

eng::SpriteDef sprite(int atlas, int x, int y, int w, int h) {
  eng::SpriteDef s;
  s.atlas = atlas;
  s.x = x;
  s.y = y;
  s.w = w;
  s.h = h;
  return s;
}

}  // namespace

TEST(PhotoCuts, EachCutHoldsItsRectangleAndUnreadableOnesAreLeftOut) {
  const fs::path dir = fs::temp_directory_path() / ("salon-photo-cuts-" + std::to_string(getpid()));
  write_page(dir);
  // Page 1 is named but missing, page 2 is cut short, page 3 is not named at all.
  Photo::Atlases atlases(dir, {"atlas-t-0.png", "atlas-t-missing.png", "atlas-t-short.png"});
  struct Case {
    const char* what;
    eng::SpriteDef s;
    bool cut;
  };
  const std::vector<Case> cases = {
      {"top-left corner", sprite(0, 0, 0, 3, 2), true},
      {"bottom-right corner", sprite(0, kPageW - 5, kPageH - 4, 5, 4), true},
      {"whole page", sprite(0, 0, 0, kPageW, kPageH), true},
      {"one pixel past the right edge", sprite(0, kPageW - 4, 0, 5, 2), false},
      {"one pixel past the bottom edge", sprite(0, 0, kPageH - 1, 2, 2), false},
      {"negative origin", sprite(0, -1, 0, 2, 2), false},
      {"empty rectangle", sprite(0, 4, 4, 0, 3), false},
      {"missing page file", sprite(1, 0, 0, 2, 2), false},
      {"page cut short", sprite(2, 0, 0, 2, 2), false},
      {"page not in the manifest", sprite(3, 0, 0, 2, 2), false},
  };
  std::vector<eng::SpriteDef> all;
  for (const Case& c : cases) all.push_back(c.s);
  EXPECT_EQ(atlases.cut(all[0]), nullptr) << "nothing is cut before it is prepared";
  atlases.prepare(all);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Photo::Image* img = atlases.cut(c.s);
    ASSERT_EQ(img != nullptr, c.cut);
    if (!img) continue;
    ASSERT_EQ(img->width, c.s.w);
    ASSERT_EQ(img->height, c.s.h);
    for (int y = 0; y < c.s.h; ++y)
      for (int x = 0; x < c.s.w; ++x) {
        const std::uint8_t* p = &img->rgba[(std::size_t(y) * c.s.w + x) * 4];
        ASSERT_EQ(p[0], c.s.x + x);
        ASSERT_EQ(p[1], c.s.y + y);
        ASSERT_EQ(p[2], 7);
      }
  }
  // Prepared again (a second photo), the cuts are the same and the page is not needed any more.
  fs::remove_all(dir);
  atlases.prepare(all);
  EXPECT_NE(atlases.cut(cases[0].s), nullptr);
}
