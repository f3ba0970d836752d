// What a screen left alone costs: each menu scene started in a window and left without input for
// 600 frames (10 s at 60 Hz), against the same start ended at the first frame; the difference in
// CPU time over the difference in wall time is the share of a core the still screen takes.
// Run under a display, e.g. `xvfb-run -a -s '-screen 0 1280x720x24' still_screen_bench`.
//   still_screen_bench [SCENES ASSETS SALON]
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const fs::path scenes = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(SALON_SOURCE_DIR) / "scenes");
  const fs::path assets = fs::absolute(argc > 2 ? fs::path(argv[2]) : fs::path(SALON_BINARY_DIR) / "assets");
  const std::string salon = argc > 3 ? argv[3] : std::string(SALON_BINARY_DIR) + "/salon";
  const fs::path prefs = fs::temp_directory_path() / "salon-still-screen-bench-prefs";
  const struct {
    const char* name;
    int index;
  } screens[] = {{"consent", 1}, {"home", 2}, {"mode selection", 4}, {"hub", 5}, {"store", 14}};
  const int runs = 3;
  std::printf("still screen, 10 s without input in a window (share of one core, median of %d)\n", runs);
  for (const auto& s : screens) {
    std::vector<double> share;
    for (int r = 0; r < runs; ++r) {
      auto run = [&](const char* frames) {
        fs::remove_all(prefs);
        return bench::run_child({salon, "--window", "--boot", std::to_string(s.index), "--frames", frames, "--prefs",
                                 prefs.string(), "--scenes", scenes.string(), "--assets", assets.string()});
      };
      const bench::ChildRun start = run("0"), still = run("600");
      if (!start.ok || !still.ok) {
        std::fprintf(stderr, "still_screen_bench: %s did not run (a display is needed)\n", s.name);
        return 1;
      }
      share.push_back((still.cpu_s - start.cpu_s) / ((still.ms - start.ms) / 1000));
    }
    std::printf("  %-15s %5.1f %% of a core\n", s.name, 100 * bench::median(share));
  }
  fs::remove_all(prefs);
  return 0;
}
