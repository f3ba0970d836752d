#pragma once
// What the plain-main benchmarks share: a driver on the real scenes and built art, a wall clock and
// a median.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/game_driver.h"
#include "platform/render/sprite_manifest.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline salon::GameDriver make_driver(const std::filesystem::path& scenes, const std::filesystem::path& assets) {
  salon::DriverOptions o;
  o.scenes_dir = scenes;
  o.sprites = std::make_unique<eng::SpriteManifest>(eng::SpriteManifest::load(assets / "sprites.json"));
  o.sounds = std::make_unique<eng::SoundManifest>(eng::SoundManifest::load(assets / "sounds.json"));
  o.seed = 1;
  return salon::GameDriver(std::move(o));
}

inline double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace bench
