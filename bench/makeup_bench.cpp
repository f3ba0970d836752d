// The makeup studio under load, headless. Plain main(): `makeup_bench [SCENES_DIR ASSETS_DIR]`.
//  1. Loading scene 08 (reading, building and the first frame): wall time per load.
//  2. The blush brush sweeping the blush-on group one piece per frame: the worst frame's cost.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_driver.h"
#include "bench_support.h"
#include "app/scenario.h"
#include "platform/scene/engine.h"
#include "studio/Free_Makeup_Script.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::make_driver;
using bench::median;
using bench::seconds_since;

namespace {




}  // namespace

int main(int argc, char** argv) {
  fs::path scenes = argc > 1 ? fs::path(argv[1]) : fs::path(SALON_SOURCE_DIR) / "scenes";
  fs::path assets = argc > 2 ? fs::path(argv[2]) : fs::path(SALON_BINARY_DIR) / "assets";

  // 1. Loading the scene. The first load of a run also warms the caches; each run loads it anew.
  {
    const int runs = 20;
    std::vector<double> ms;
    auto driver = make_driver(scenes, assets);
    for (int r = 0; r < runs; ++r) {
      auto t = Clock::now();
      if (!driver.engine().load_now(8)) {
        std::fprintf(stderr, "scene 8 did not load\n");
        return 1;
      }
      driver.engine().frame();
      ms.push_back(seconds_since(t) * 1e3);
    }
    std::printf("load scene 08: median %.2f ms, worst %.2f ms over %d loads\n", median(ms),
                *std::max_element(ms.begin(), ms.end()), runs);
  }

  // 2. Sweeping the blush-on group, one piece per frame; the median of the runs' worst frames.
  {
    const int runs = 5;
    std::vector<double> worst, med;
    std::size_t frames = 0, pieces = 0;
    for (int r = 0; r < runs; ++r) {
      auto driver = make_driver(scenes, assets);
      std::ostringstream sink;
      const char* setup = "boot 8\nwait 0.3\ntap ~_table_blushon\nwait 0.5\npick 1\nwait 0.5\npress Blushon\n";
      if (!salon::run_scenario_text(driver, setup, "before-blush", {}, sink).ok()) {
        std::fprintf(stderr, "%s", sink.str().c_str());
        return 1;
      }
      auto* studio = driver.engine().find_component<Free_Makeup_Script>();
      eng::Object& group = *studio->blushon_collider;
      const eng::Vec2 held{-0.21f, 0.25f};
      const std::vector<double> us = bench::sweep_frame_us(driver, group, held);
      frames = us.size();
      pieces = group.child_count();
      worst.push_back(*std::max_element(us.begin(), us.end()));
      med.push_back(median(us));
    }
    std::printf("blush-on sweep: %zu frames over %zu pieces, %d runs: median frame %.1f us; worst frame %.1f us "
                "(median of the runs' worst; best run %.1f us, worst run %.1f us)\n",
                frames, pieces, runs, median(med), median(worst), *std::min_element(worst.begin(), worst.end()),
                *std::max_element(worst.begin(), worst.end()));
  }
  return 0;
}
