// Frame time of a busy scene through the desktop backend: 1000 sprites from the game's atlas
// (item-sized, turned, tinted, half of them turning every frame), a particle effect and a few labels, at 1280 x 720.
//
// sdl_busy_scene ASSETS_DIR [RENDERER] [FRAMES]   prints the renderer and the mean and worst ms
// of a frame (engine work, drawing and present; no vsync). Run under a display (Xvfb works).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/fx/particles.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"

using namespace eng;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sdl_busy_scene ASSETS_DIR [RENDERER] [FRAMES]\n");
    return 2;
  }
  SdlOptions o;
  o.assets = argv[1];
  o.renderer = argc > 2 ? argv[2] : "";
  o.vsync = false;
  o.pause_when_unfocused = false;
  int frames = argc > 3 ? std::atoi(argv[3]) : 300;
  std::string error;
  auto backend = make_sdl_backend(o, &error);
  if (!backend) {
    std::fprintf(stderr, "sdl_busy_scene: %s\n", error.c_str());
    return 1;
  }
  std::string renderer = sdl_renderer_name(*backend);
  Engine engine(std::move(backend));
  engine.set_sprites(std::make_unique<SpriteManifest>(SpriteManifest::load(o.assets / "sprites.json")));
  std::vector<SpriteRef> art;
  for (const SpriteDef& d : engine.sprites().sprites()) art.push_back(&d);
  if (art.empty()) return 1;

  engine.create_object("Camera").add<Camera>();
  std::vector<Object*> movers;
  for (int i = 0; i < 1000; ++i) {
    Object& obj = engine.create_object("S" + std::to_string(i));
    obj.set_local_position(Vec2{-6.0f + 12.0f * ((i * 37) % 1000) / 1000.0f, -3.4f + 6.8f * ((i * 91) % 1000) / 1000.0f});
    obj.set_local_rotation(static_cast<float>((i * 13) % 360));
    // Item-sized: 60 to 120 pixels across, like the game's icons and tools.
    auto& sp = obj.add<Sprite>();
    sp.sprite = art[static_cast<std::size_t>(i) % art.size()];
    float px = 60.0f + 60.0f * ((i * 7) % 10) / 10.0f;
    float s = px / static_cast<float>(std::max(sp.sprite->width, sp.sprite->height));
    obj.set_local_scale({s, s});
    sp.order = i % 5;
    sp.color = {1, 1 - 0.3f * (i % 3), 1, 0.6f + 0.4f * (i % 2)};
    if (i % 2) movers.push_back(&obj);
  }
  auto& fx = engine.create_object("Sparkles").add<ParticleEffect>();
  fx.loop = true;
  fx.rate = 60;
  fx.play();
  Object& canvas = engine.create_object("Canvas");
  canvas.add<Canvas>();
  for (int i = 0; i < 4; ++i) {
    Object& l = engine.create_object("Label" + std::to_string(i), &canvas);
    l.set_local_position(Vec2{0, 300.0f - 60.0f * i});
    l.add<TextLabel>().text = "Busy scene " + std::to_string(i);
  }

  using Clock = std::chrono::steady_clock;
  std::vector<double> ms;
  for (int f = 0; f < frames + 30; ++f) {
    for (std::size_t k = 0; k < movers.size(); ++k)
      movers[k]->set_local_rotation(movers[k]->local_rotation() + 1.0f + static_cast<float>(k % 3));
    auto t0 = Clock::now();
    engine.frame();
    double d = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (f >= 30) ms.push_back(d);  // the first frames load the atlas and warm the caches
  }
  double mean = 0;
  for (double d : ms) mean += d;
  mean /= static_cast<double>(ms.size());
  std::sort(ms.begin(), ms.end());
  std::printf("renderer %s: %d frames of 1000 sprites, mean %.2f ms, median %.2f ms, worst %.2f ms\n", renderer.c_str(),
              frames, mean, ms[ms.size() / 2], ms.back());
  return 0;
}
