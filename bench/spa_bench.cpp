// The spa under load, headless. Plain main(): `spa_bench [SCENES_DIR ASSETS_DIR SCENARIO]`.
//  1. The whole treatment (the spa_full scenario): game seconds played per wall-clock second.
//  2. The mask stick sweeping the biggest piece group one piece per frame: the worst frame's cost.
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
#include "spa/Girl_Spa_Script.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::make_driver;
using bench::median;
using bench::seconds_since;

namespace {



// The steps before the mask, as the scenario plays them.
const char* const kBeforeMask =
    "boot 7\nwait 0.6\n"
    "tap Soap_Table\nwait 0.8\nsweep Soap @Girl_Spa_Script.soap_collider over 4\nwait 0.7\n"
    "tap Shower_Table\nwait 0.8\nsweep Shower @Girl_Spa_Script.soap_collider over 4\nwait 0.7\n"
    "tap Towel_Table\nwait 0.8\nsweep Towel @Girl_Spa_Script.water_collider over 4\nwait 0.7\n"
    "tap Eye_Brow_Cutter_Table\nwait 0.9\npress Cutter\nmove Eye_Brow1_Clean_Rect\nframes 150\n"
    "move Eye_Brow2_Clean_Rect\nframes 150\nrelease\nwait 0.8\n"
    "tap Pimple_Table\nwait 0.9\npress Pimple_Tool\nmove Pimple1_Rect\nmove Pimple2_Rect\nmove Pimple3_Rect\n"
    "move Pimple4_Rect\nrelease\nwait 1.7\n"
    "tap Pimple_Clean_Table\nwait 0.9\npress Pimple_Cleaner\nmove Pimple1_Rect\nframes 22\nmove Pimple2_Rect\n"
    "frames 22\nmove Pimple3_Rect\nframes 22\nmove Pimple4_Rect\nframes 22\nrelease\nwait 0.7\n"
    "tap Mask_Table\nwait 0.9\npress Mask_Stick\n";

}  // namespace

int main(int argc, char** argv) {
  fs::path scenes = argc > 1 ? fs::path(argv[1]) : fs::path(SALON_SOURCE_DIR) / "scenes";
  fs::path assets = argc > 2 ? fs::path(argv[2]) : fs::path(SALON_BINARY_DIR) / "assets";
  fs::path scenario = argc > 3 ? fs::path(argv[3]) : fs::path(SALON_SOURCE_DIR) / "tests/scenarios/spa_full.scenario";

  // 1. Whole treatment.
  {
    const int runs = 5;
    double game = 0, wall = 0;
    for (int r = 0; r < runs; ++r) {
      auto driver = make_driver(scenes, assets);
      std::ostringstream sink;
      auto t = Clock::now();
      auto result = salon::run_scenario_file(driver, scenario, sink);
      wall += seconds_since(t);
      game += static_cast<double>(driver.engine().clock().now()) / 1e6;
      // The last line asks for the loading screen, which may not be there: the treatment is what counts.
      if (result.passed < 100) { std::fprintf(stderr, "%s", sink.str().c_str()); return 1; }
    }
    std::printf("whole treatment: %.1f game s in %.3f wall s over %d runs: %.0f game s per wall s\n", game, wall, runs,
                game / wall);
  }

  // 2. Sweeping the mask group, one piece per frame. The machine is shared, so the sweep runs a few
  // times and the worst frame of each run is kept: their median is the figure.
  {
    const int runs = 5;
    std::vector<double> worst, median;
    std::size_t frames = 0, pieces = 0;
    for (int r = 0; r < runs; ++r) {
      auto driver = make_driver(scenes, assets);
      std::ostringstream sink;
      if (!salon::run_scenario_text(driver, kBeforeMask, "before-mask", {}, sink).ok()) {
        std::fprintf(stderr, "%s", sink.str().c_str());
        return 1;
      }
      eng::Object& group = *driver.engine().find_component<Girl_Spa_Script>()->mask_collider;
      const eng::Vec2 held{-0.36f, 1.2f};
      const std::vector<double> us = bench::sweep_frame_us(driver, group, held);
      worst.push_back(us.back());
      median.push_back(us[us.size() / 2]);
      frames = us.size();
      pieces = group.child_count();
    }
    std::sort(worst.begin(), worst.end());
    std::sort(median.begin(), median.end());
    std::printf("mask sweep: %zu frames over %zu pieces, %d runs: median frame %.1f us; worst frame %.1f us "
                "(median of the runs' worst; best run %.1f us, worst run %.1f us)\n",
                frames, pieces, runs, median[median.size() / 2], worst[worst.size() / 2], worst.front(), worst.back());
  }
  return 0;
}
