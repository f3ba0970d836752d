// Scene load time, headless: every scene file of the folder loaded again and again into the real
// game's engine, with the built art's manifest. Plain main():
//   scene_load_bench [SCENES_DIR ASSETS_DIR [RUNS]]
// Prints, per scene, the median and the slowest load in milliseconds (the first load, which warms
// the caches, is left out).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_driver.h"
#include "platform/scene/engine.h"
#include "platform/scene/validator.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  fs::path scenes = argc > 2 ? fs::path(argv[1]) : fs::path(SALON_SOURCE_DIR) / "scenes";
  fs::path assets = argc > 2 ? fs::path(argv[2]) : fs::path(SALON_BINARY_DIR) / "assets";
  const int runs = argc > 3 ? std::max(2, std::atoi(argv[3])) : 50;

  std::vector<std::pair<int, fs::path>> files;
  for (const auto& entry : fs::directory_iterator(scenes))
    if (entry.path().extension() == ".json")
      if (auto index = eng::scene_file_index(entry.path())) files.emplace_back(*index, entry.path());
  std::sort(files.begin(), files.end());

  salon::DriverOptions o;
  o.scenes_dir = scenes;
  o.sprites = std::make_unique<eng::SpriteManifest>(eng::SpriteManifest::load(assets / "sprites.json"));
  o.sounds = std::make_unique<eng::SoundManifest>(eng::SoundManifest::load(assets / "sounds.json"));
  o.seed = 1;
  salon::GameDriver driver(std::move(o));
  eng::Engine& e = driver.engine();

  std::printf("%-28s %10s %10s\n", "scene", "median ms", "worst ms");
  for (const auto& [index, file] : files) {
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
      auto t0 = Clock::now();
      if (!e.load_file_now(file, index)) {
        std::fprintf(stderr, "%s did not load\n", file.c_str());
        return 1;
      }
      if (r > 0) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s %10.3f %10.3f\n", file.filename().c_str(), ms[ms.size() / 2], ms.back());
  }
  return 0;
}
