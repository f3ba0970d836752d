// The whole game's weight, side by side in one run. Plain main():
//   whole_game_bench [SCENES ASSETS SALON BARE WEB_DIR]
//  1. Peak resident memory of the grand tour offscreen (`--backend offscreen`) against the bare SDL
//     window on the same renderer, for each renderer that starts.
//  2. Desktop, process start to the title's first frame in a window against the bare SDL window
//     (needs a display: run under xvfb-run; skipped without one).
//  3. Browser (bench/web_first_frame.mjs in headless Chromium, when the web build, node and
//     playwright-core are there): bytes downloaded before the first frame, and the time from
//     navigation to it.
//  4. The grand tour headless, in this process: game seconds played per wall-clock second.
// Each line ends with its target and whether it was met.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_driver.h"
#include "app/scenario.h"
#include "bench_support.h"
#include "platform/scene/engine.h"

namespace fs = std::filesystem;

namespace {

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

// Runs of the tour each way; the machine is shared with builds, so the median is the figure.
constexpr int kTourRuns = 5;
constexpr int kFirstFrameRuns = 15;
constexpr int kMemoryRuns = 2;
constexpr double kTourTarget = 1000;     // game s per wall s
constexpr double kFirstFrameTarget = 1.5;  // times the bare window's
constexpr double kMemoryTarget = 1.3;      // times the bare window's

bool tour_speed(const fs::path& scenes, const fs::path& assets, const fs::path& tour) {
  std::vector<double> rates;
  double game = 0;
  for (int r = 0; r < kTourRuns; ++r) {
    auto driver = bench::make_driver(scenes, assets);
    std::ostringstream sink;
    const auto t = bench::Clock::now();
    const auto result = salon::run_scenario_file(driver, tour, sink);
    const double wall = bench::seconds_since(t);
    if (result.failed) {
      std::fprintf(stderr, "%s", sink.str().c_str());
      return false;
    }
    game = static_cast<double>(driver.engine().clock().now()) / 1e6;
    rates.push_back(game / wall);
  }
  const double rate = bench::median(rates);
  std::printf("grand tour, headless:      %.0f game s in %.3f wall s: %.0f game s per wall s "
              "(median of %d; target >= %.0f: %s)\n",
              game, game / rate, rate, kTourRuns, kTourTarget, verdict(rate >= kTourTarget));
  return true;
}

void first_frame(const std::string& salon, const std::string& bare, const fs::path& scenes, const fs::path& assets) {
  if (!std::getenv("DISPLAY")) {
    std::printf("title's first frame:       no display (run under xvfb-run for this figure)\n");
    return;
  }
  const bench::FirstFrames ff = bench::title_first_frame(salon, bare, scenes, assets, kFirstFrameRuns);
  if (ff.game_ms < 0) {
    std::printf("title's first frame:       a run failed (%s, %s)\n", salon.c_str(), bare.c_str());
    return;
  }
  const double ratio = ff.game_ms / ff.bare_ms;
  std::printf("title's first frame:       salon %.1f ms, bare SDL window %.1f ms: %.2fx "
              "(medians of %d; target <= %.1fx: %s)\n",
              ff.game_ms, ff.bare_ms, ratio, kFirstFrameRuns, kFirstFrameTarget, verdict(ratio <= kFirstFrameTarget));
}

// A spawned child's peak as the kernel reports it starts from this process's own, so the program
// runs under GNU time, a small process whose own child it is. 0 when it fails.
long peak_kib(std::vector<std::string> args) {
  const fs::path out = fs::temp_directory_path() / ("salon-peak-" + std::to_string(getpid()));
  args.insert(args.begin(), {"/usr/bin/time", "-f", "%M", "-o", out.string()});
  const bench::ChildRun r = bench::run_child(args);
  long kib = 0;
  if (FILE* f = std::fopen(out.c_str(), "r")) {
    if (std::fscanf(f, "%ld", &kib) != 1) kib = 0;
    std::fclose(f);
  }
  fs::remove(out);
  return r.ok ? kib : 0;
}

// The peak of the grand tour offscreen and of the bare window, both on RENDERER; the largest of a
// few runs each (a peak is a peak, and it hardly moves).
void tour_memory(const std::string& renderer, const std::string& salon, const std::string& bare,
                 const fs::path& scenes, const fs::path& assets, const fs::path& tour) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", renderer.c_str(), 1);
  // Every frame drawn, as a player's window draws them: an offscreen run otherwise draws only for
  // screenshots and never holds a page.
  setenv("SALON_DRAW_EVERY_FRAME", "1", 1);
  struct Unset {
    ~Unset() {
      unsetenv("SALON_DRAW_EVERY_FRAME");
      unsetenv("SDL_RENDER_DRIVER");
      unsetenv("SDL_VIDEODRIVER");
    }
  } unset;
  const auto prefs = fs::temp_directory_path() / "salon-whole-game-bench-prefs";
  long game = 0, floor = 0, drawing = 0;
  for (int r = 0; r < kMemoryRuns; ++r) {
    const long b = peak_kib({bare, renderer});
    drawing = std::max(drawing, peak_kib({bare, renderer, "--textured"}));
    if (!b) {
      std::printf("peak memory, %-10s     the bare window does not start on it (or no /usr/bin/time): skipped\n",
                  renderer.c_str());
      return;
    }
    // With a drawing backend a shown interstitial waits for its close button, which the tour does
    // not press (headless runs end it by itself): the simulated networks fill nothing here.
    // A first start every time, also after an interrupted run of this benchmark.
    fs::remove_all(prefs);
    const long g = peak_kib({salon, "--backend", "offscreen", "--scenario", tour.string(), "--prefs", prefs.string(),
                             "--scenes", scenes.string(), "--assets", assets.string(), "--seed", "1", "--ad-profile",
                             "*=nofill"});
    fs::remove_all(prefs);
    if (!g) {
      std::printf("peak memory, %-10s     the grand tour failed offscreen\n", renderer.c_str());
      return;
    }
    game = std::max(game, g);
    floor = std::max(floor, b);
  }
  const double ratio = static_cast<double>(game) / static_cast<double>(floor);
  std::printf("peak memory, %-10s     grand tour %.1f MiB, bare SDL window %.1f MiB: %.2fx "
              "(target <= %.1fx: %s)\n",
              renderer.c_str(), game / 1024.0, floor / 1024.0, ratio, kMemoryTarget, verdict(ratio <= kMemoryTarget));
  // What any program pays to draw one textured quad on this driver (its shaders built): the part
  // of the difference no game can avoid.
  if (drawing)
    std::printf("peak memory, %-10s     bare window drawing one textured quad %.1f MiB: the tour is %.2fx that\n",
                renderer.c_str(), drawing / 1024.0, static_cast<double>(game) / static_cast<double>(drawing));
}

void browser(const fs::path& web) {
  const fs::path script = fs::path(SALON_SOURCE_DIR) / "bench/web_first_frame.mjs";
  const fs::path modules = fs::path(SALON_SOURCE_DIR) / "tests/web/node_modules/playwright-core";
  if (!fs::exists(web / "index.html") || !fs::exists(modules)) {
    std::printf("browser:                   no web build at %s or no playwright-core (run ./test once): skipped\n",
                web.c_str());
    return;
  }
  std::fflush(stdout);
  const bench::ChildRun r = bench::run_child({"/usr/bin/env", "node", script.string(), web.string()}, false);
  if (!r.ok) std::printf("browser:                   the measurement failed\n");
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path scenes = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(SALON_SOURCE_DIR) / "scenes");
  const fs::path assets = fs::absolute(argc > 2 ? fs::path(argv[2]) : fs::path(SALON_BINARY_DIR) / "assets");
  const std::string salon = argc > 3 ? argv[3] : std::string(SALON_BINARY_DIR) + "/salon";
  const std::string bare = argc > 4 ? argv[4] : std::string(SALON_BINARY_DIR) + "/bench/sdl_bare_first_frame";
  const fs::path web = argc > 5 ? fs::path(argv[5]) : fs::path(SALON_SOURCE_DIR) / "build/web";
  const fs::path tour = fs::path(SALON_SOURCE_DIR) / "tests/scenarios/grand_tour.scenario";
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  // The tour saves a photo under the working folder: keep it out of the way.
  const fs::path work = fs::temp_directory_path() / ("salon-whole-game-bench-" + std::to_string(getpid()));
  fs::create_directories(work);
  fs::current_path(work);

  std::printf("load average at start: %s", [] {
    std::string line = "?\n";
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
      char buf[128] = {};
      if (std::fgets(buf, sizeof buf, f)) line = buf;
      std::fclose(f);
    }
    return line;
  }().c_str());
  // Progress shows as it comes (the whole run takes some minutes).
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // The children first, so that they do not share the machine with this process's own tour.
  // GL only: the software renderer draws the tour's 27,000 frames in about six minutes, and its
  // bare window (no GL driver, 10 MiB) makes any ratio meaningless.
  tour_memory("opengles2", salon, bare, scenes, assets, tour);
  first_frame(salon, bare, scenes, assets);
  browser(web);
  const bool ok = tour_speed(scenes, assets, tour);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(work);
  return ok ? 0 : 1;
}
