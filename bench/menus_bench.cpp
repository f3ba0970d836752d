// Start-up and menu screens. Plain main():
//   menus_bench [SCENES ASSETS [SALON BARE]]
//  1. Load time of the title, consent, home, mode selection, hub and store scenes, headless
//     (median and worst of 50 loads each, after one warm-up load).
//  2. With a display (run under xvfb-run): whole-process time of `salon --window --boot 0
//     --frames 0` (start, title's first frame shown, exit) against the bare SDL program that opens
//     the same window and presents once; medians of 15 runs each.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_driver.h"
#include "platform/scene/engine.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Wall-clock ms from spawning the program to its exit; negative when it fails.
double run_ms(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  auto t = Clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  double ms = ms_since(t);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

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
                median(ms), *std::max_element(ms.begin(), ms.end()));
  }

  // 2. First frame in a window.
  if (!std::getenv("DISPLAY")) {
    std::printf("no display: run under xvfb-run for the first-frame figures\n");
    return 0;
  }
  fs::path prefs = fs::temp_directory_path() / "salon-menus-bench-prefs";
  std::vector<double> game, floor;
  for (int i = 0; i < 15; ++i) {
    floor.push_back(run_ms({bare}));
    game.push_back(run_ms({salon, "--window", "--boot", "0", "--frames", "0", "--prefs", prefs.string(), "--scenes",
                           scenes.string(), "--assets", assets.string()}));
  }
  fs::remove_all(prefs);
  if (std::count(game.begin(), game.end(), -1.0) || std::count(floor.begin(), floor.end(), -1.0)) {
    std::printf("a run failed (salon %s, bare %s)\n", salon.c_str(), bare.c_str());
    return 1;
  }
  std::printf("title's first frame, whole process: salon median %.1f ms, bare SDL window median %.1f ms (+%.1f ms)\n",
              median(game), median(floor), median(game) - median(floor));
  return 0;
}
