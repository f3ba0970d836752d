// The match mode under load, headless. Plain main(): `match_bench [SCENES_DIR ASSETS_DIR]`.
//  1. Loading each of its three scenes (the level map holds twenty previews): the median and worst
//     wall time of a load, over repeated loads.
//  2. The eyelash brush sweeping its piece group in the match makeup stage, one piece per frame: the
//     worst frame's cost.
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
#include "match/Match_Makeup_Script.h"
#include "platform/scene/engine.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::make_driver;
using bench::seconds_since;

namespace {

// Level 1's look, and the three instant categories picked right.
const char* const kToEyelash =
    "gm lens eye-lens-1\ngm eye_shade eyeShadow1\ngm eye_brow eye-brows1\ngm eye_lash eye-lashes1\n"
    "gm lips lips-1\ngm blushon blush-on-1\ngm level_no Level1\n"
    "boot 11\nwait 3.7\npick 1\nwait 2\npick 1\nwait 2\npick 1\nwait 2\npick 1\nwait 0.5\npress EyeLash\n";

}  // namespace

int main(int argc, char** argv) {
  fs::path scenes = argc > 1 ? fs::path(argv[1]) : fs::path(SALON_SOURCE_DIR) / "scenes";
  fs::path assets = argc > 2 ? fs::path(argv[2]) : fs::path(SALON_BINARY_DIR) / "assets";

  // 1. Scene loads.
  for (int index : {6, 11, 12}) {
    auto driver = make_driver(scenes, assets);
    driver.boot(4);
    std::vector<double> ms;
    for (int r = 0; r < 20; ++r) {
      auto t = Clock::now();
      if (!driver.engine().load_now(index)) {
        std::fprintf(stderr, "scene %d does not load\n", index);
        break;
      }
      ms.push_back(seconds_since(t) * 1e3);
      driver.engine().load_now(4);
    }
    if (ms.empty()) continue;
    std::sort(ms.begin(), ms.end());
    std::printf("scene %d load: median %.2f ms, worst %.2f ms over %zu loads\n", index, ms[ms.size() / 2], ms.back(),
                ms.size());
  }

  // 2. Sweeping the eyelash pieces. The machine is shared, so the sweep runs a few times and the
  // worst frame of each run is kept: their median is the figure.
  const int runs = 5;
  std::vector<double> worst, median;
  std::size_t frames = 0;
  for (int r = 0; r < runs; ++r) {
    auto driver = make_driver(scenes, assets);
    std::ostringstream sink;
    if (!salon::run_scenario_text(driver, kToEyelash, "to-eyelash", {}, sink).ok()) {
      std::fprintf(stderr, "%s", sink.str().c_str());
      return 1;
    }
    eng::Object& group = *driver.engine().find_component<Match_Makeup_Script>()->eyelash_collider;
    eng::Object* tool = driver.engine().find("EyeLash");
    const eng::Vec2 s = tool->world_scale();
    const eng::Vec2 held{-0.82f * s.x, -0.3f * s.y};  // the brush head, as held
    const std::vector<double> us = bench::sweep_frame_us(driver, group, held);
    worst.push_back(us.back());
    median.push_back(us[us.size() / 2]);
    frames = us.size();
  }
  std::sort(worst.begin(), worst.end());
  std::sort(median.begin(), median.end());
  std::printf("eyelash sweep: %zu frames, %d runs: median frame %.1f us; worst frame %.1f us (median of the runs' "
              "worst; best run %.1f us, worst run %.1f us)\n",
              frames, runs, median[median.size() / 2], worst[worst.size() / 2], worst.front(), worst.back());
  return 0;
}
