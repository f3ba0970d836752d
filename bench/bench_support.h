#pragma once
// What the plain-main benchmarks share: a driver on the real scenes and built art, a wall clock, a
// median, and whole-process runs of the game and the bare SDL window.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_driver.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/object.h"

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
  return v.empty() ? 0 : v[v.size() / 2];
}

// Moves the held tool so that its `held` point (world units from its pivot) passes over each active
// piece of `group` in turn, one frame each: the microseconds of every frame, sorted.
inline std::vector<double> sweep_frame_us(salon::GameDriver& driver, eng::Object& group, eng::Vec2 held) {
  std::vector<double> us;
  for (std::size_t k = 0; k < group.child_count() && group.active_self(); ++k) {
    eng::Vec3 c = group.child(k)->world_position();
    char at[64];
    std::snprintf(at, sizeof at, "%.5f,%.5f", c.x - held.x, c.y - held.y);
    auto t = Clock::now();
    driver.move(at);
    us.push_back(seconds_since(t) * 1e6);
  }
  std::sort(us.begin(), us.end());
  return us;
}

// One whole process: wall-clock ms from spawning it to its exit and its peak resident memory.
struct ChildRun {
  bool ok = false;
  double ms = 0;
  long peak_kib = 0;
  double cpu_s = 0;  // user and system time of the process and its threads
};

// Runs ARGS[0] with its output thrown away (or kept, with quiet false), in the environment of
// this process.
inline ChildRun run_child(const std::vector<std::string>& args, bool quiet = true) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  if (quiet) {
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  }
  ChildRun out;
  const auto t = Clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), ::environ);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) return out;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return out;
  out.ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
  out.peak_kib = usage.ru_maxrss;
  out.cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return out;
}

// Process start to the title's first frame in a window (`--boot 0 --frames 0`: the first frame is
// shown, then the game exits) against the bare SDL program that opens the same window and presents
// once; runs alternate so that both see the same load. Medians in ms; negative when a run failed.
struct FirstFrames {
  double game_ms = -1, bare_ms = -1;
};
inline FirstFrames title_first_frame(const std::string& salon, const std::string& bare,
                                     const std::filesystem::path& scenes, const std::filesystem::path& assets,
                                     int runs) {
  const auto prefs = std::filesystem::temp_directory_path() / "salon-first-frame-bench-prefs";
  std::vector<double> game, floor;
  bool failed = false;
  for (int i = 0; i < runs && !failed; ++i) {
    const ChildRun b = run_child({bare});
    const ChildRun g = run_child({salon, "--window", "--boot", "0", "--frames", "0", "--prefs", prefs.string(),
                                  "--scenes", scenes.string(), "--assets", assets.string()});
    failed = !b.ok || !g.ok;
    floor.push_back(b.ms);
    game.push_back(g.ms);
  }
  std::filesystem::remove_all(prefs);
  if (failed) return {};
  return {median(game), median(floor)};
}

}  // namespace bench
