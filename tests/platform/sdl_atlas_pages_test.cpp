// The desktop renderer holds only the atlas pages of the scene in play: a scene load readies its
// own pages and lets go of the rest, a page drawn without being asked for is loaded when drawn, and
// a page nothing drew for a while is let go; a page drawn only at half size or less is held at half
// size. The next scene's pages are uploaded ahead, a page a frame, at the size its picture draws
// each at (else the size each was last held at).
#ifdef SALON_HAVE_SDL

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "platform/backend/sdl/sdl_draw.h"
#include "platform/render/sprite_manifest.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

class AtlasPages : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    dir_ = fs::temp_directory_path() / ("salon-pages-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    for (int i = 0; i < 3; ++i) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
      SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, Uint8(50 * i), 255));
      ASSERT_EQ(IMG_SavePNG(s, (dir_ / file(i)).c_str()), 0);
      SDL_FreeSurface(s);
    }
    window_ = SDL_CreateWindow("pages", 0, 0, 64, 36, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    draw_ = std::make_unique<SdlDraw>(renderer_, dir_, std::make_unique<AtlasPreloader>(dir_));
    draw_->set_atlases({file(0), file(1), file(2)});
    for (int i = 0; i < 3; ++i) {
      defs_[i].atlas = i;
      defs_[i].w = defs_[i].h = defs_[i].width = defs_[i].height = 16;
    }
  }
  void TearDown() override {
    draw_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    fs::remove_all(dir_);
  }
  static std::string file(int i) { return "atlas-page-" + std::to_string(i) + ".png"; }
  // One frame showing a sprite of each of these pages, `half` world units either side of its
  // centre (the window is 64 x 36 for the 12.8 x 7.2 units of the view: 5 pixels a unit).
  void show(std::initializer_list<int> pages, float half = 0.08f) { draw_->render(picture(pages, half)); }
  DrawList picture(std::initializer_list<int> pages, float half) {
    DrawList list;
    for (int p : pages) {
      DrawItem item;
      item.sprite = &defs_[p];
      item.local = Rect{-half, -half, half, half};
      item.color = {1, 1, 1, 1};
      list.items.push_back(item);
    }
    return list;
  }

  fs::path dir_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlDraw> draw_;
  SpriteDef defs_[3];
};

TEST_F(AtlasPages, AScenesPagesReplaceThePreviousScenes) {
  draw_->use_atlases({0});
  show({0});
  EXPECT_EQ(draw_->loaded_atlases(), 1);

  // The next scene shows page 1 only: page 0 goes at once.
  draw_->use_atlases({1});
  EXPECT_EQ(draw_->loaded_atlases(), 0);
  show({1});
  EXPECT_EQ(draw_->loaded_atlases(), 1);

  // A sprite swapped in at run time from a page nobody asked for still draws.
  show({1, 2});
  EXPECT_EQ(draw_->loaded_atlases(), 2);

  // A scene that keeps a page does not load it again; one with no sprites holds none.
  draw_->use_atlases({1});
  EXPECT_EQ(draw_->loaded_atlases(), 1);
  draw_->use_atlases({});
  EXPECT_EQ(draw_->loaded_atlases(), 0);
}

TEST_F(AtlasPages, PagesAskedForButNeverDrawnAreDropped) {
  // Asked for, then the player moved on before a frame: nothing is held, and a page asked for
  // again, or one outside the list, is harmless.
  draw_->use_atlases({0, 1});
  draw_->use_atlases({2, 7, -1});
  show({2});
  EXPECT_EQ(draw_->loaded_atlases(), 1);
  draw_->use_atlases({0});
  show({0});
  EXPECT_EQ(draw_->loaded_atlases(), 1);
}

TEST_F(AtlasPages, APageNoSpriteDrewForAWhileIsLetGo) {
  // A dress taken off (page 1) stops holding its page within a few seconds of frames; the pages
  // still drawn stay, and the dress put back on draws again.
  draw_->use_atlases({0, 1});
  show({0, 1});
  EXPECT_EQ(draw_->loaded_atlases(), 2);
  for (int f = 0; f < 60; ++f) show({0});
  EXPECT_EQ(draw_->loaded_atlases(), 2);  // a quick look away keeps it
  for (int f = 0; f < 240; ++f) show({0});
  EXPECT_EQ(draw_->loaded_atlases(), 1);
  show({0, 1});
  EXPECT_EQ(draw_->loaded_atlases(), 2);
}

TEST_F(AtlasPages, APageDrawnOnlySmallIsHeldAtHalfSizeUntilDrawnLarger) {
  struct Case {
    float half;  // world units either side: 16 art pixels over 10 * half screen pixels
    int shift;
  };
  // 1.6 px wide (a tenth), 8 px (exactly half), 9 px, 16 px (whole).
  const Case cases[] = {{0.16f, 1}, {0.8f, 1}, {0.9f, 0}, {1.6f, 0}};
  for (const Case& c : cases) {
    draw_->use_atlases({});
    show({0}, c.half);
    EXPECT_EQ(draw_->atlas_shift(0), c.shift) << c.half;
  }
  // Small first, then larger in a later frame: read again whole.
  draw_->use_atlases({});
  show({1}, 0.16f);
  EXPECT_EQ(draw_->atlas_shift(1), 1);
  show({1}, 1.6f);
  EXPECT_EQ(draw_->atlas_shift(1), 0);
  // Whole stays whole when drawn small again (no reading back and forth).
  show({1}, 0.16f);
  EXPECT_EQ(draw_->atlas_shift(1), 0);
}

TEST_F(AtlasPages, ThePreloaderHandsOverEveryPageAskedForInAnyOrderAndOnlyOnce) {
  // It keeps only a couple of pages ahead, so the last asked for is taken while still queued (or
  // while being decoded, or decoded: each way it comes at the size asked for).
  AtlasPreloader pre(dir_);
  pre.request({{file(0)}, {file(1), 1}, {file(2)}});
  for (int i : {2, 0, 1}) {
    AtlasPreloader::Decoded d = pre.take(file(i));
    ASSERT_NE(d.image, nullptr) << i;
    EXPECT_EQ(d.shift, i == 1 ? 1 : 0);
    EXPECT_EQ(d.image->w, i == 1 ? 8 : 16);
    SDL_FreeSurface(d.image);
  }
  EXPECT_EQ(pre.take(file(1)).image, nullptr);  // taken already
  EXPECT_FALSE(pre.take_ready(file(1)));
  pre.request({{file(0)}});
  EXPECT_EQ(pre.take(file(2)).image, nullptr);  // not asked for
  SDL_Surface* again = pre.take(file(0)).image;
  EXPECT_NE(again, nullptr);
  SDL_FreeSurface(again);
}

// The next scene's pages, readied while the scene before plays on.
class PagesAhead : public AtlasPages {
 protected:
  // Frames of the scene in play (page 0) until `count` pages are held, each frame uploading at most
  // one more; false when the preloader never delivers.
  bool frames_until_held(int count) {
    for (int f = 0; f < 20000 && draw_->loaded_atlases() < count; ++f) {
      const int before = draw_->loaded_atlases();
      draw_->upload_ahead();
      const int uploaded = draw_->loaded_atlases() - before;
      if (uploaded > 1) return false;
      show({0});
      if (uploaded == 0) SDL_Delay(1);
    }
    return draw_->loaded_atlases() == count;
  }
};

TEST_F(PagesAhead, AreUploadedOneAFrameAndNotDecodedAgainWhenFirstDrawn) {
  draw_->use_atlases({0});
  show({0});
  draw_->prepare_atlases({1, 2}, picture({1, 2}, 1.6f));
  ASSERT_TRUE(frames_until_held(3));
  // Their files gone: a page decoded again at its first drawing would not draw.
  fs::remove(dir_ / file(1));
  fs::remove(dir_ / file(2));
  draw_->use_atlases({1, 2});
  show({1, 2}, 1.6f);  // drawn whole, as they were readied
  EXPECT_EQ(draw_->loaded_atlases(), 2);
  EXPECT_EQ(draw_->atlas_shift(1), 0);
  EXPECT_EQ(draw_->atlas_shift(2), 0);
}

TEST_F(PagesAhead, StayUntilTheLoadHoweverLongAndGoWhenItDoesNotNameThem) {
  draw_->use_atlases({0});
  draw_->prepare_atlases({1, 2}, {});
  ASSERT_TRUE(frames_until_held(3));
  // A long loading screen: far longer than a page of the scene in play may go undrawn.
  for (int f = 0; f < 400; ++f) show({0});
  EXPECT_EQ(draw_->loaded_atlases(), 3);
  // The scene that came shows page 1 only; from its load on page 1 is held as any page of it.
  draw_->use_atlases({1});
  EXPECT_EQ(draw_->loaded_atlases(), 1);
  for (int f = 0; f < 400; ++f) show({});
  EXPECT_EQ(draw_->loaded_atlases(), 0);
}

TEST_F(PagesAhead, APageALoadNamedIsNotHeldPastTheScenesStartUndrawn) {
  // Both named by the load and uploaded before its first frame; its start hides what page 1 shows.
  draw_->use_atlases({0, 1});
  for (int i = 0; i < 20000 && draw_->loaded_atlases() < 2; ++i) {
    draw_->upload_ahead();
    if (draw_->loaded_atlases() < 2) SDL_Delay(1);
  }
  ASSERT_EQ(draw_->loaded_atlases(), 2);
  show({0});
  show({0});
  EXPECT_EQ(draw_->loaded_atlases(), 1);
  // Shown later after all: it still draws.
  show({0, 1});
  EXPECT_EQ(draw_->loaded_atlases(), 2);
}

TEST_F(PagesAhead, AreReadAtTheSizeTheNextPictureDrawsThemElseAtTheSizeLastHeld) {
  // The next scene's picture shows page 2 small: readied at half size, and drawn so with no
  // reading again (its file gone).
  draw_->use_atlases({0});
  draw_->prepare_atlases({2}, picture({2}, 0.16f));
  ASSERT_TRUE(frames_until_held(2));
  EXPECT_EQ(draw_->atlas_shift(2), 1);
  fs::remove(dir_ / file(2));
  draw_->use_atlases({2});
  show({2}, 0.16f);
  EXPECT_EQ(draw_->atlas_shift(2), 1);

  // Page 1, which the picture does not show (a script places it), was shown small on an earlier
  // visit: readied at half size.
  draw_->use_atlases({1});
  show({1}, 0.16f);
  ASSERT_EQ(draw_->atlas_shift(1), 1);
  draw_->use_atlases({0});
  draw_->prepare_atlases({1}, {});
  ASSERT_TRUE(frames_until_held(2));
  EXPECT_EQ(draw_->atlas_shift(1), 1);
  // This visit shows it large: read whole, as a page first drawn large is.
  draw_->use_atlases({1});
  show({1}, 1.6f);
  EXPECT_EQ(draw_->atlas_shift(1), 0);
  // Readied whole and first drawn small: held at half size, as a page first drawn small is.
  draw_->use_atlases({0});
  draw_->prepare_atlases({1}, {});
  ASSERT_TRUE(frames_until_held(2));
  EXPECT_EQ(draw_->atlas_shift(1), 0);
  draw_->use_atlases({1});
  show({1}, 0.16f);
  EXPECT_EQ(draw_->atlas_shift(1), 1);
}

TEST(HalfSize, EachPixelIsTheSquareItCoversWithSoftEdgesKeepingTheirColour) {
  SDL_Surface* in = SDL_CreateRGBSurfaceWithFormat(0, 5, 2, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(in, nullptr);
  auto put = [&](int x, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    Uint8* p = static_cast<Uint8*>(in->pixels) + y * in->pitch + x * 4;
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
  };
  SDL_FillRect(in, nullptr, 0);  // clear black, as the atlases' empty pixels are
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) put(x, y, 255, 0, 0, 255);  // an opaque red square
  put(2, 0, 0, 200, 0, 255);                              // one green pixel beside clear ones
  put(4, 1, 10, 20, 30, 128);                             // the odd last column
  SDL_Surface* out = half_size(in);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->w, 3);
  EXPECT_EQ(out->h, 1);
  auto at = [&](int x) {
    const Uint8* p = static_cast<const Uint8*>(out->pixels) + x * 4;
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(at(0), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(at(1), (std::array<int, 4>{0, 200, 0, 64}));  // green, a quarter covered: not dark green
  EXPECT_EQ(at(2), (std::array<int, 4>{10, 20, 30, 32}));
  SDL_FreeSurface(in);
  SDL_FreeSurface(out);
}

}  // namespace

#endif  // SALON_HAVE_SDL
