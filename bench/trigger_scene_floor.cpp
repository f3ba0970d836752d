// The trigger scene's floor on its own: `trigger_scene_floor [grid.csv]` prints microseconds per
// frame of the same work as flat loops (bench/trigger_floor.h) and its overlap count.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "trigger_floor.h"

#ifndef TRIGGER_GRID_CSV
#define TRIGGER_GRID_CSV "trigger-grid-720.csv"
#endif

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : TRIGGER_GRID_CSV;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "trigger_scene_floor: cannot read %s\n", path);
    return 1;
  }
  std::vector<float> centres;
  std::string line;
  while (std::getline(in, line)) {
    int index = 0, i = 0, j = 0;
    double x = 0, y = 0;
    if (line.empty() || line[0] == '#') continue;
    if (std::sscanf(line.c_str(), "%d,%d,%d,%lf,%lf", &index, &i, &j, &x, &y) != 5) continue;
    // The file's four decimals are rounded; the centres come from the grid rule itself.
    centres.push_back(static_cast<float>(i * 0.104));
    centres.push_back(static_cast<float>(0.8 + j * 0.104));
  }
  std::vector<double> us;
  long count = 0;
  for (int r = 0; r < 5; ++r) {
    bench::FloorResult f = bench::trigger_floor(centres, 6000, 279);
    us.push_back(f.us_per_frame);
    count = f.overlaps;
  }
  std::sort(us.begin(), us.end());
  std::printf("trigger scene floor: us/frame  min %.3f  median %.3f  max %.3f  overlaps %ld\n", us.front(), us[2],
              us.back(), count);
  return count == 6027 ? 0 : 1;
}
