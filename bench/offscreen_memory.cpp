// Peak memory and CPU of the offscreen backend over many frames of the spa. Plain main():
//   offscreen_memory [SCENES_DIR ASSETS_DIR]
// Two runs, each in its own process so that each peak is its own: frames drawn only for
// screenshots (as the game runs offscreen), and every frame drawn (the renderer's own cost).
// Prints the peak resident size after 10, 600 and 6,000 frames and the cores kept busy.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/game_driver.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/scene/engine.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long peak_mib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

int run(const fs::path& scenes, const fs::path& assets, bool draw_every_frame) {
  eng::SdlOptions so;
  so.offscreen = true;
  so.assets = assets;
  so.draw_unseen = draw_every_frame;
  std::string error;
  auto backend = eng::make_sdl_backend(so, &error);
  if (!backend) {
    std::fprintf(stderr, "offscreen_memory: %s\n", error.c_str());
    return 1;
  }
  const std::string renderer = eng::sdl_renderer_name(*backend);
  salon::DriverOptions o;
  o.backend = std::move(backend);
  o.scenes_dir = scenes;
  o.sprites = std::make_unique<eng::SpriteManifest>(eng::SpriteManifest::load(assets / "sprites.json"));
  o.sounds = std::make_unique<eng::SoundManifest>(eng::SoundManifest::load(assets / "sounds.json"));
  o.seed = 1;
  salon::GameDriver driver(std::move(o));
  driver.boot(7);
  const auto t0 = Clock::now();
  const double cpu0 = cpu_seconds();
  int done = 1;
  for (int mark : {10, 600, 6000}) {
    driver.frames(mark - done);
    done = mark;
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    std::printf("%-22s %-9s %5d frames: peak %4ld MiB, %6.2f s, %4.1f cores busy\n",
                draw_every_frame ? "every frame drawn" : "drawn for screenshots", renderer.c_str(), mark, peak_mib(), wall,
                wall > 0 ? (cpu_seconds() - cpu0) / wall : 0.0);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path scenes = argc > 1 ? fs::path(argv[1]) : fs::path(SALON_SOURCE_DIR) / "scenes";
  fs::path assets = argc > 2 ? fs::path(argv[2]) : fs::path(SALON_BINARY_DIR) / "assets";
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  int failed = 0;
  for (bool every : {false, true}) {
    pid_t pid = fork();
    if (pid == 0) _exit(run(scenes, assets, every));
    int status = 0;
    waitpid(pid, &status, 0);
    failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  return failed ? 1 : 0;
}
