// A DrawGroup's items are kept as one picture by the desktop renderer (sdl_draw.h): the screen
// shows what drawing them one by one shows, the next frame draws the group as one quad, and a
// change inside it, a group split by other items or one reaching out of the view is drawn afresh
// or item by item.
#ifdef SALON_HAVE_SDL

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/backend/sdl/sdl_draw.h"
#include "platform/render/sprite_manifest.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

constexpr int kW = 320, kH = 180;

class DrawGroups : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    dir_ = fs::temp_directory_path() / ("salon-groups-" + std::to_string(getpid()) + "-" + GetParam());
    fs::create_directories(dir_);
    // Three pages of soft-edged discs, each its own colour: layers from many pages, as a look is.
    for (int i = 0; i < 3; ++i) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
      auto* px = static_cast<Uint8*>(s->pixels);
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          const float d = std::hypot(x - 15.5f, y - 15.5f);
          Uint8* p = px + y * s->pitch + x * 4;
          p[0] = Uint8(60 + 80 * i), p[1] = Uint8(200 - 70 * i), p[2] = Uint8(90 + 50 * i);
          p[3] = Uint8(std::clamp((14.0f - d) * 90.0f, 0.0f, 230.0f));
        }
      ASSERT_EQ(IMG_SavePNG(s, (dir_ / page(i)).c_str()), 0);
      SDL_FreeSurface(s);
      defs_[i].atlas = i;
      defs_[i].w = defs_[i].h = defs_[i].width = defs_[i].height = 32;
    }
    window_ = SDL_CreateWindow("groups", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
      SDL_RendererInfo info{};
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == GetParam())
        renderer_ = SDL_CreateRenderer(window_, i, 0);
    }
    if (!renderer_) GTEST_SKIP() << "no " << GetParam() << " renderer here: " << SDL_GetError();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    draw_ = std::make_unique<SdlDraw>(renderer_, dir_);
    reference_ = std::make_unique<SdlDraw>(renderer_, dir_);
    for (SdlDraw* d : {draw_.get(), reference_.get()}) d->set_atlases({page(0), page(1), page(2)});
  }
  void TearDown() override {
    draw_.reset();
    reference_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    fs::remove_all(dir_);
  }
  static std::string page(int i) { return "atlas-disc-" + std::to_string(i) + ".png"; }

  // Four "cards" of five overlapping discs each, the pages taking turns, at fractions of a pixel.
  DrawList cards(std::uint32_t first_group) const {
    DrawList list;
    list.clear = {0.95f, 0.9f, 0.92f, 1};
    for (int c = 0; c < 4; ++c)
      for (int layer = 0; layer < 5; ++layer) {
        DrawItem it;
        it.ui = true;
        it.sprite = &defs_[(layer + c) % 3];
        const float x = -120 + 70.3f * c + 4.7f * layer, y = 10.25f - 3.1f * layer;
        it.transform = Affine{1, 0, 0, 1, x, y};
        it.local = {-16, -16, 16, 16};
        it.color = {1, 1, 1, layer == 2 ? 0.6f : 1.0f};
        it.group = first_group ? first_group + std::uint32_t(c) : 0;
        list.items.push_back(it);
      }
    return list;
  }
  std::vector<Uint8> picture(const DrawList& list) {
    draw_->render(list);
    std::vector<Uint8> px(std::size_t(kW) * kH * 4);
    EXPECT_EQ(SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), kW * 4), 0);
    SDL_RenderPresent(renderer_);
    return px;
  }
  // The same list drawn item by item by a renderer of its own (no group kept).
  std::vector<Uint8> items_picture(DrawList list) {
    for (DrawItem& it : list.items) it.group = 0;
    std::swap(draw_, reference_);
    std::vector<Uint8> px = picture(list);
    std::swap(draw_, reference_);
    return px;
  }
  // Kept pictures round each blend once more: a step or two of 255 at soft edges.
  static int worst_difference(const std::vector<Uint8>& a, const std::vector<Uint8>& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (i % 4 != 3) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
  }

  fs::path dir_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlDraw> draw_, reference_;
  SpriteDef defs_[3];
};

TEST_P(DrawGroups, AKeptGroupLooksAsItsItemsDrawnOneByOne) {
  const std::vector<Uint8> items = items_picture(cards(0));
  const int item_calls = reference_->draw_calls();
  const bool keeps = std::string(GetParam()) != "software";
  const DrawList grouped = cards(100);
  EXPECT_LE(worst_difference(picture(grouped), items), 2);
  EXPECT_EQ(draw_->groups_kept(), keeps ? 4 : 0);
  EXPECT_EQ(draw_->groups_redrawn(), keeps ? 4 : 0);
  // The next frame draws the four from the kept picture: one run where the items took many.
  EXPECT_LE(worst_difference(picture(grouped), items), 2);
  EXPECT_EQ(draw_->groups_redrawn(), 0);
  if (keeps) {
    EXPECT_EQ(draw_->draw_calls(), 3) << "the clear, the view's fill and one run (items took " << item_calls << ")";
  }

  // One disc of the second card moves: that card alone is drawn again, and shows where it went.
  DrawList moved = cards(100);
  moved.items[7].transform.tx += 2.5f;
  EXPECT_LE(worst_difference(picture(moved), items_picture(moved)), 2);
  EXPECT_EQ(draw_->groups_redrawn(), keeps ? 1 : 0);
}

TEST_P(DrawGroups, GroupsThatCannotBeKeptAreDrawnItemByItem) {
  DrawList split = cards(100);
  // Two cards whose items are not together in the list (each has one of the other's), and one
  // reaching out of the view.
  std::swap(split.items[3], split.items[12]);
  split.items[18].transform.ty = 350;  // the view's top edge is at 360
  EXPECT_LE(worst_difference(picture(split), items_picture(split)), 2);
  EXPECT_LE(draw_->groups_kept(), 1);  // only the first card stays whole and in the view
}

INSTANTIATE_TEST_SUITE_P(Renderers, DrawGroups, ::testing::Values("software", "opengles2"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

#endif
