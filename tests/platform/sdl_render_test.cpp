// The desktop backend draws a known scene offscreen; the picture is checked at telling pixels and
// against a reference image per SDL renderer. SALON_UPDATE_RENDER_REFERENCE=1 rewrites the
// references (look at them before committing).
#ifdef SALON_HAVE_SDL

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/SceneButton.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/sdl_draw.h"
#include "platform/fx/particles.h"
#include "platform/input/input.h"
#include "platform/physics/box_area.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_button.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

struct Rgb {
  int r, g, b;
};
constexpr Rgb kRed{230, 40, 60}, kGreen{40, 190, 90}, kBlue{50, 80, 220}, kYellow{250, 210, 40};

// A 64 x 64 atlas image whose quadrants have their own colours, so that a mirrored, upside-down
// or rotated sprite shows as the wrong colour in the wrong place.
void write_quadrant_atlas(const fs::path& file) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  auto fill = [&](int x, int y, Rgb c) {
    SDL_Rect r{x, y, 32, 32};
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b), 255));
  };
  fill(0, 0, kRed);
  fill(32, 0, kGreen);
  fill(0, 32, kBlue);
  fill(32, 32, kYellow);
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

struct Picture {
  SDL_Surface* s = nullptr;
  explicit Picture(const fs::path& p) {
    if (SDL_Surface* raw = IMG_Load(p.c_str())) {
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Picture() { SDL_FreeSurface(s); }
  Rgb at(int x, int y) const {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
};

bool near(Rgb a, Rgb b, int tol = 12) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
std::string str(Rgb c) { return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")"; }

class SdlRenderTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("salon-render-" + std::to_string(getpid()) + "-" + GetParam());
    fs::create_directories(dir_);
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound card needed, and no noise about one
    write_quadrant_atlas(dir_ / "quads.png");
    std::string error;
    if (!open(1280, 720, &error))
      GTEST_SKIP() << "the offscreen SDL driver cannot start with the " << GetParam() << " renderer: " << error;
  }
  // An engine drawing offscreen into a w x h window, with the quadrant atlas as its one sprite.
  bool open(int w, int h, std::string* error) {
    engine_.reset();
    SdlOptions o;
    o.offscreen = true;
    o.renderer = GetParam();
    o.assets = dir_;
    o.width = w;
    o.height = h;
    auto b = make_sdl_backend(o, error);
    if (!b) return false;
    renderer_ = sdl_renderer_name(*b);
    engine_ = std::make_unique<Engine>(std::move(b));
    auto m = std::make_unique<SpriteManifest>();
    m->add_atlas("quads.png");
    SpriteDef d;
    d.id = d.name = "quads";
    d.w = d.h = d.width = d.height = 64;
    m->add(d);
    engine_->set_sprites(std::move(m));
    return true;
  }
  void TearDown() override {
    engine_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  Sprite& sprite(const char* name, Vec2 pos, Object* parent = nullptr) {
    Object& o = engine_->create_object(name, parent);
    o.set_local_position(pos);
    auto& s = o.add<Sprite>();
    s.sprite = engine_->sprites().by_name("quads");
    return s;
  }

  // Camera 7.2 units tall: 100 pixels per world unit at 1280 x 720.
  void build_scene() {
    Object& cam = engine_->create_object("Camera");
    cam.add<Camera>().background = {0.98f, 0.93f, 0.96f, 1};
    sprite("plain", {-5, 2});                         // screen (140, 160)
    sprite("mirrored", {-3, 2}).flip_x = true;        // screen (340, 160)
    sprite("turned", {-1, 2}).object().set_local_rotation(90);  // screen (540, 160)
    auto& tinted = sprite("tinted", {1, 2});          // screen (740, 160)
    tinted.color = {1, 1, 1, 0.5f};
    // Sort order beats hierarchy order: the later object is drawn below.
    auto& top = sprite("top", {-5, -1});
    top.order = 2;
    auto& below = sprite("below", {-4.7f, -1});
    below.order = 1;
    below.object().set_local_scale({2, 2});
    auto& fx = engine_->create_object("Confetti").add<ParticleEffect>();
    fx.object().set_local_position(Vec2{3, -1});
    fx.kind = "confetti";
    fx.rate = 60;
    fx.loop = true;
    fx.gravity = -3;
    fx.colors = {{1, 0.5f, 0.7f, 1}, {0.5f, 0.8f, 1, 1}, {1, 0.9f, 0.4f, 1}};
    fx.play();
    Object& canvas = engine_->create_object("Canvas");
    canvas.add<Canvas>();
    // UI sprites: one sprite pixel per canvas unit; scale 2 makes it 128 pixels.
    Sprite& ui = sprite("ui", {400, -200}, &canvas);  // screen (1040, 560)
    ui.object().set_local_scale({2, 2});
    Object& label = engine_->create_object("Label", &canvas);
    label.set_local_position(Vec2{0, -250});
    auto& text = label.add<TextLabel>();
    text.text = "Beauty Salon";
    text.size = 64;
  }

  fs::path dir_;
  std::string renderer_;
  std::unique_ptr<Engine> engine_;
};

TEST_P(SdlRenderTest, DrawsTheSceneAsTheReferenceShowsIt) {
  build_scene();
  engine_->run_frames(30);
  fs::path shot = dir_ / "shot.png";
  std::string error;
  ASSERT_TRUE(engine_->backend()->screenshot(shot, &error)) << error;
  Picture p(shot);
  ASSERT_NE(p.s, nullptr);
  ASSERT_EQ(p.s->w, 1280);
  ASSERT_EQ(p.s->h, 720);

  // The quadrant 16 pixels up-left of each sprite's centre, and so on.
  struct Probe {
    const char* what;
    int x, y;
    Rgb want;
  };
  const Probe probes[] = {
      {"plain, top left", 140 - 16, 160 - 16, kRed},
      {"plain, bottom right", 140 + 16, 160 + 16, kYellow},
      {"mirrored, top left", 340 - 16, 160 - 16, kGreen},
      {"mirrored, bottom left", 340 - 16, 160 + 16, kYellow},
      {"turned 90 degrees anticlockwise, top left", 540 - 16, 160 - 16, kGreen},
      {"turned, bottom left", 540 - 16, 160 + 16, kRed},
      {"order 2 drawn over the larger order-1 sprite", 140 + 16, 460 - 16, kGreen},
      {"UI sprite, scaled 2, top right", 1040 + 32, 560 - 32, kGreen},
      {"background", 640, 40, {250, 237, 245}},
  };
  for (const Probe& pr : probes)
    EXPECT_TRUE(near(p.at(pr.x, pr.y), pr.want)) << pr.what << ": " << str(p.at(pr.x, pr.y)) << " wanted " << str(pr.want);
  // Half alpha over the background.
  Rgb half = p.at(740 - 16, 160 - 16);
  EXPECT_TRUE(near(half, {(230 + 250) / 2, (40 + 237) / 2, (60 + 245) / 2}, 8)) << str(half);

  fs::path ref = fs::path(SALON_SOURCE_DIR) / "tests/fixtures/render" / ("scene-" + renderer_ + ".png");
  if (const char* up = std::getenv("SALON_UPDATE_RENDER_REFERENCE"); up && std::string(up) == "1") {
    fs::copy_file(shot, ref, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "wrote " << ref;
  }
  Picture want(ref);
  ASSERT_NE(want.s, nullptr) << "no reference " << ref << " for the " << renderer_
                             << " renderer; run with SALON_UPDATE_RENDER_REFERENCE=1 and look at it";
  ASSERT_EQ(want.s->w, p.s->w);
  ASSERT_EQ(want.s->h, p.s->h);
  // Renderers differ by rounding at edges; a wrong picture differs in whole areas.
  long off = 0;
  double total = 0;
  for (int y = 0; y < p.s->h; ++y)
    for (int x = 0; x < p.s->w; ++x) {
      Rgb a = p.at(x, y), b = want.at(x, y);
      int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      total += d;
      if (d > 40) ++off;
    }
  double pixels = static_cast<double>(p.s->w) * p.s->h;
  EXPECT_LT(off / pixels, 0.003) << off << " pixels differ from " << ref << " (picture kept at " << shot << ")";
  EXPECT_LT(total / pixels, 1.5) << "mean difference from " << ref;
  if (HasFailure()) {
    fs::path keep = fs::temp_directory_path() / ("salon-render-failed-" + renderer_ + ".png");
    fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
    ADD_FAILURE() << "the picture drawn is kept at " << keep;
  }
}

// A window of another shape letterboxes the view; a background marked to bleed fills the bars
// too, everything else stays inside the view, and what follows a bleeding sprite is clipped again.
TEST_P(SdlRenderTest, BleedingSpritesFillTheLetterboxAndNothingElseDoes) {
  std::string error;
  ASSERT_TRUE(open(1280, 960, &error)) << error;  // the view is y 120..840, bars above and below

  Object& cam = engine_->create_object("Camera");
  cam.add<Camera>().background = {0.98f, 0.93f, 0.96f, 1};
  // 0.64 units (64 pixels) across, centred 0.2 units above the view's top edge and below its bottom.
  sprite("bleeding, top", {-3, 3.8f}).bleed = true;   // screen (340, 100)
  sprite("clipped, top", {3, 3.8f});                  // screen (940, 100)
  auto& low = sprite("bleeding, bottom", {-3, -3.8f});  // screen (340, 860), drawn after the clipped one
  low.bleed = true;
  low.order = 2;
  auto& clipped_after = sprite("clipped after a bleeding one", {3, -3.8f});  // screen (940, 860)
  clipped_after.order = 3;
  engine_->run_frames(3);
  fs::path shot = dir_ / "letterbox.png";
  ASSERT_TRUE(engine_->backend()->screenshot(shot, &error)) << error;
  Picture p(shot);
  ASSERT_NE(p.s, nullptr);
  ASSERT_EQ(p.s->h, 960);
  Rgb bar = p.at(640, 40);
  EXPECT_FALSE(near(bar, kRed) || near(bar, kGreen)) << "bar " << str(bar);
  struct Probe {
    const char* what;
    int x, y;
    bool sprite_shows;
  };
  // Probes 16 pixels into the sprite's quadrants that lie in the bars (its top half at the top).
  const Probe probes[] = {
      {"bleeding sprite in the top bar", 340 - 16, 100 - 16, true},
      {"clipped sprite in the top bar", 940 - 16, 100 - 16, false},
      {"clipped sprite's part inside the view", 940 - 16, 130, true},
      {"bleeding sprite in the bottom bar", 340 - 16, 860 + 16, true},
      {"clipped sprite drawn after it, in the bottom bar", 940 - 16, 860 + 16, false},
  };
  for (const Probe& pr : probes) {
    Rgb got = p.at(pr.x, pr.y);
    EXPECT_EQ(!near(got, bar), pr.sprite_shows) << pr.what << ": " << str(got) << ", bar " << str(bar);
  }
}

// Window pixels reach the engine as canvas units: the view's centre is (0, 0), y up; touches
// carry small finger numbers (multi-touch is on by default), and SDL's mouse copies of touches
// are dropped.
TEST_P(SdlRenderTest, PointerEventsArriveInCanvasUnits) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 640 + 128;
  e.button.y = 360 - 72;
  SDL_PushEvent(&e);
  SDL_Event copy = e;
  copy.button.which = SDL_TOUCH_MOUSEID;
  SDL_PushEvent(&copy);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 987654;
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.75f;
  SDL_PushEvent(&f);
  f.type = SDL_FINGERUP;
  SDL_PushEvent(&f);

  std::vector<PointerSample> got;
  ASSERT_TRUE(engine_->backend()->pump(got));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, PointerSample::Kind::MouseDown);
  EXPECT_EQ(got[0].finger, -1);
  EXPECT_FLOAT_EQ(got[0].pos.x, 128);
  EXPECT_FLOAT_EQ(got[0].pos.y, 72);
  EXPECT_EQ(got[1].kind, PointerSample::Kind::TouchBegan);
  EXPECT_EQ(got[1].finger, 0);
  EXPECT_FLOAT_EQ(got[1].pos.x, -320);
  EXPECT_FLOAT_EQ(got[1].pos.y, -180);
  EXPECT_EQ(got[2].kind, PointerSample::Kind::TouchEnded);
  EXPECT_EQ(got[2].finger, 0);
}

// A finger presses the game's scene buttons and UI buttons once, whether the multi-touch switch
// is on (touches) or off (the first finger comes as the mouse, which scene buttons then read).
TEST_P(SdlRenderTest, ATouchPressesSceneAndUiButtonsOnce) {
  Object& cam = engine_->create_object("Camera");
  cam.add<Camera>();
  cam.set_local_position(Vec3{0, 0, -10});  // in front of the scene, as in the game's scenes
  int scene_presses = 0, ui_clicks = 0;
  Sprite& pad = sprite("pad", {-3, 0});  // screen (340, 360)
  auto& scene_button = pad.object().add<SceneButton>();
  scene_button.target_scale = 1;
  scene_button.pressed_events.push_back([&](SceneButton&) { ++scene_presses; });
  Object& canvas = engine_->create_object("Canvas");
  canvas.add<Canvas>();
  Object& play = engine_->create_object("Play", &canvas);
  play.set_local_position(Vec2{400, 0});  // screen (1040, 360)
  play.add<UIButton>().handlers.push_back([&] { ++ui_clicks; });
  engine_->run_frames(2);

  auto tap = [&](float x, float y) {
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 4242;
    f.tfinger.x = x / 1280;
    f.tfinger.y = y / 720;
    SDL_PushEvent(&f);
    engine_->run_frames(3);
    f.type = SDL_FINGERUP;
    SDL_PushEvent(&f);
    engine_->run_frames(30);  // past the scene button's pressed wait
  };
  for (bool multi_touch : {true, false}) {
    SCOPED_TRACE(multi_touch ? "multi-touch on" : "multi-touch off");
    engine_->input().set_multi_touch(multi_touch);
    scene_presses = ui_clicks = 0;
    tap(340, 360);
    EXPECT_EQ(scene_presses, 1);
    tap(1040, 360);
    EXPECT_EQ(ui_clicks, 1);
  }
}

// While the window is in the background the game gets no input; what brings it back is not play.
TEST_P(SdlRenderTest, PressesWhileUnfocusedAreDropped) {
  auto push = [](Uint32 type, Uint8 window_event) {
    SDL_Event e{};
    e.type = type;
    e.window.event = window_event;
    if (type != SDL_WINDOWEVENT) {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = 640;
      e.button.y = 360;
    }
    SDL_PushEvent(&e);
  };
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  push(SDL_MOUSEBUTTONDOWN, 0);
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  push(SDL_MOUSEBUTTONUP, 0);
  std::vector<PointerSample> got;
  ASSERT_TRUE(engine_->backend()->pump(got));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, PointerSample::Kind::MouseUp);
}

// A frame drawn over the kept picture, only where its list changed, is the picture drawn whole:
// items moved, turned, tinted, added and taken away, over and under what stayed.
TEST_P(SdlRenderTest, APartialRedrawGivesThePixelsOfAWholeOne) {
  // SDL's software renderer cuts a clipped triangle's texturing differently: it always draws whole.
  if (renderer_ == "software") GTEST_SKIP() << "the software renderer draws every frame whole";
  int index = -1;
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && renderer_ == info.name) index = i;
  }
  SDL_Window* window = SDL_CreateWindow("partial", 0, 0, 960, 720, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Renderer* r = SDL_CreateRenderer(window, index, 0);
  ASSERT_NE(r, nullptr) << SDL_GetError();
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  {
    SpriteDef quads;
    quads.id = quads.name = "quads";
    quads.w = quads.h = quads.width = quads.height = 64;
    SdlDraw draw(r, dir_);
    draw.set_atlases({"quads.png"});
    draw.keep_picture(SdlDraw::Kept::BackBuffer);
    auto item = [&](DrawItem::Kind kind, Vec2 at, float turn, float size, Color c, bool ui = true) {
      DrawItem d;
      d.kind = kind;
      d.ui = ui;
      d.sprite = kind == DrawItem::Kind::Sprite ? &quads : nullptr;
      d.transform = Affine::trs({at.x, at.y, 0}, turn, {size, size});
      d.local = {-32, -32, 32, 32};
      d.color = c;
      return d;
    };
    const Color white{1, 1, 1, 1}, pink{1, 0.6f, 0.8f, 0.7f};
    DrawList before;
    before.clear = {0.98f, 0.93f, 0.96f, 1};
    DrawItem backdrop = item(DrawItem::Kind::Sprite, {0, 0}, 0, 12, white);
    backdrop.bleed = true;  // into the letterbox bars as well
    before.items = {backdrop,
                    item(DrawItem::Kind::Sprite, {-300, 150}, 0, 1, white),
                    item(DrawItem::Kind::Rect, {-100, 150}, 0, 1, pink),
                    item(DrawItem::Kind::Particle, {200, -100}, 30, 0.2f, pink),
                    item(DrawItem::Kind::Sprite, {250, 200}, 10, 1.5f, white),
                    item(DrawItem::Kind::Sprite, {-260, 170}, 0, 0.8f, {1, 1, 1, 0.5f})};
    struct Change {
      const char* what;
      std::function<void(std::vector<DrawItem>&)> make;
    };
    const Change changes[] = {
        {"moved by a third of a pixel and turned",
         [&](auto& items) {
           items[1].transform = Affine::trs({-299.67f, 150, 0}, 0, {1, 1});
           items[4].transform = Affine::trs({250, 200, 0}, 13, {1.5f, 1.5f});
         }},
        {"tinted, and a particle added",
         [&](auto& items) {
           items[2].color = {0.5f, 0.8f, 1, 0.9f};
           items.insert(items.begin() + 4, item(DrawItem::Kind::Particle, {-20, -40}, 45, 0.3f, white));
         }},
        {"the top sprite taken away, one moved under it",
         [&](auto& items) {
           items.pop_back();
           items[1].transform = Affine::trs({-240, 120, 0}, 0, {1, 1});
         }},
        {"into the letterbox", [&](auto& items) { items[3].transform = Affine::trs({690, -100, 0}, 30, {0.5f, 0.5f}); }},
    };
    auto read = [&] {
      int w = 0, h = 0;
      SDL_GetRendererOutputSize(r, &w, &h);
      std::vector<Uint32> px(std::size_t(w) * std::size_t(h));
      EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), w * 4), 0) << SDL_GetError();
      return px;
    };
    DrawList now = before;
    draw.render(now);
    for (const Change& c : changes) {
      c.make(now.items);
      draw.render(now);
      ASSERT_FALSE(draw.redrawn().empty()) << c.what;
      const PixelBox& first = draw.redrawn().front();
      EXPECT_FALSE(draw.redrawn().size() == 1 && first.x0 == 0 && first.y0 == 0 && first.x1 == 960 && first.y1 == 720)
          << c.what << ": drawn whole";
      const std::vector<Uint32> partial = read();
      draw.forget_picture();
      draw.render(now);
      const std::vector<Uint32> whole = read();
      std::size_t off = 0;
      for (std::size_t i = 0; i < whole.size(); ++i) off += partial[i] != whole[i];
      EXPECT_EQ(off, 0u) << c.what << ": pixels differ from the whole frame";
    }
    draw.render(now);
    EXPECT_TRUE(draw.redrawn().empty()) << "nothing changed, nothing drawn";
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlRenderTest, ::testing::Values("software", "opengl", "opengles2"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

#endif  // SALON_HAVE_SDL
