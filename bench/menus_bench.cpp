// Start-up and menu screens. Plain main():
//   menus_bench [SCENES ASSETS [SALON BARE]]
//  1. Load time of the title, consent, home, mode selection, hub and store scenes, headless
//     (median and worst of 50 loads each, after one warm-up load).
//  2. With a display (run under xvfb-run): whole-process time of `salon --window --boot 0
//     --frames 0` (start, title's first frame shown, exit) against the bare SDL program that opens
//     the same window and presents once; medians of 15 runs each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_driver.h"
#include "bench_support.h"
#include "platform/scene/engine.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

}  // namespace

int main(int argc, char** argv) {
  fs::path scenes = argc > 1 ? fs::path(argv[1]) : fs::path(SALON_SOURCE_DIR) / "scenes";
  fs::path assets = argc > 2 ? fs::path(argv[2]) : fs::path(SALON_BINARY_DIR) / "assets";
  std::string salon = argc > 3 ? argv[3] : std::string(SALON_BINARY_DIR) + "/salon";
  std::string bare = argc > 4 ? argv[4] : std::string(SALON_BINARY_DIR) + "/bench/sdl_bare_first_frame";

  // 1. Scene loads, headless.
  salon::DriverOptions o;
  o.scenes_dir = scenes;
  o.sprites = std::make_unique<eng::SpriteManifest>(eng::SpriteManifest::load(assets / "sprites.json"));
  o.sounds = std::make_unique<eng::SoundManifest>(eng::SoundManifest::load(assets / "sounds.json"));
  o.seed = 1;
  salon::GameDriver driver(std::move(o));
  for (int index : {0, 1, 2, 4, 5, 14}) {
    driver.engine().load_now(index);  // warm-up: file cache, registry
    std::vector<double> ms;
    for (int i = 0; i < 50; ++i) {
      auto t = Clock::now();
      if (!driver.engine().load_now(index)) {
        std::printf("scene %d: does not load\n", index);
        return 1;
      }
      ms.push_back(ms_since(t));
      driver.frame();  // its start hooks run, as in a real visit
    }
    std::printf("scene %02d (%s) load: median %.3f ms, worst %.3f ms\n", index, driver.engine().scene().name.c_str(),
                bench::median(ms), *std::max_element(ms.begin(), ms.end()));
  }

  // 2. First frame in a window.
  if (!std::getenv("DISPLAY")) {
    std::printf("no display: run under xvfb-run for the first-frame figures\n");
    return 0;
  }
  const bench::FirstFrames ff = bench::title_first_frame(salon, bare, scenes, assets, 15);
  if (ff.game_ms < 0) {
    std::printf("a run failed (salon %s, bare %s)\n", salon.c_str(), bare.c_str());
    return 1;
  }
  std::printf("title's first frame, whole process: salon median %.1f ms, bare SDL window median %.1f ms (+%.1f ms)\n",
              ff.game_ms, ff.bare_ms, ff.game_ms - ff.bare_ms);
  return 0;
}
