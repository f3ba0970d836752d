// The trigger-heavy scene: 720 static boxes, 279 pulsing sprites and one tool that visits every
// box in turn. Prints microseconds per frame (min, median, max over 5 runs), the overlap count,
// and the median against the floor (the same work as flat loops, run beside each run) and
// against the peer engine's figure on this machine.
//   trigger_scene_bench [grid.csv]
// The grid file defaults to the shared copy beside this repository.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/physics/box_area.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_loader.h"
#include "platform/tween/tween.h"
#include "trigger_floor.h"

#ifndef TRIGGER_GRID_CSV
// Used only when the build defines no path; a bare name like this is looked up in the working
// directory.
#define TRIGGER_GRID_CSV "trigger-grid-720.csv"
#endif

namespace {

constexpr int kBoxes = 720;
// 720 boxes, 279 sprites and the tool make the 1,000 root objects the Scene constructor checks
// for.
constexpr int kSprites = 279;
constexpr int kTimedFrames = 6000;
// Odd, so that index kRuns / 2 of the sorted figures is the true middle one.
constexpr int kRuns = 5;
// 6000 frames are 8 full passes of 720 boxes plus 240 frames of a ninth. A full pass meets each
// box once, giving 5760; the last part meets its 240 visited boxes and 27 neighbours touched ahead
// of their turn: 5760 + 267 = 6027. Changing the box count, sizes, order or frame count changes
// this figure.
constexpr long kExpectedOverlaps = 6027;
// The peer engine's median on this machine, same work (docs/performance.md).
constexpr double kPeerUs = 73.0;

// Ends the process at once, so callers need no error path after it.
[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "trigger_scene_bench: %s\n", why.c_str());
  std::exit(1);
}

// Kept in double because check_against compares to 1e-9, finer than a float can hold at these
// magnitudes.
struct Cell {
  double x, y;
};

// The box centres through the scene generator's ellipse rule.
std::vector<Cell> ellipse_cells() {
  nlohmann::json gen = {{"shape", "ellipse"}, {"centre", {0.0, 0.8}}, {"radii", {1.4, 1.8}},
                        {"step", 0.104},      {"count", kBoxes},       {"template", {{"name", "Box{i}"}}}};
  std::vector<std::string> errors;
  nlohmann::json list = eng::expand_generator(gen, "/grid", errors);
  if (!errors.empty()) fail("grid: " + errors.front());
  std::vector<Cell> out;
  for (auto& o : list) out.push_back({o["pos"][0].get<double>(), o["pos"][1].get<double>()});
  return out;
}

// The published list has four decimals; the generated centres must agree with every row.
void check_against(const std::vector<Cell>& cells, const char* csv_path) {
  std::ifstream in(csv_path);
  if (!in) fail(std::string("cannot read ") + csv_path + " (pass the grid file as the first argument)");
  std::string line;
  std::size_t rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    int index = 0, i = 0, j = 0;
    double x = 0, y = 0;
    // All five fields must parse.
    if (std::sscanf(line.c_str(), "%d,%d,%d,%lf,%lf", &index, &i, &j, &x, &y) != 5) fail("bad grid line: " + line);
    if (index < 0 || static_cast<std::size_t>(index) >= cells.size()) fail("grid index out of range: " + line);
    const Cell& c = cells[static_cast<std::size_t>(index)];
    // Rounding to four decimals moves a value by at most 5e-5, so 6e-5 leaves a little slack. The
    // second pair of tests ties the centre to its lattice cell: i = 3, j = -2 must give x = 0.312,
    // y = 0.592. As rows are matched by index, the visiting order is checked too.
    if (std::fabs(c.x - x) > 6e-5 || std::fabs(c.y - y) > 6e-5 || std::fabs(c.x - i * 0.104) > 1e-9 ||
        std::fabs(c.y - (0.8 + j * 0.104)) > 1e-9)
      fail("box " + std::to_string(index) + " differs from the grid file");
    ++rows;
  }
  if (rows != cells.size()) fail("the grid file has " + std::to_string(rows) + " rows, expected " + std::to_string(cells.size()));
}

// The tool counts overlap begins with boxes and switches each box off as it is met.
struct Tool : eng::Behaviour {
  long overlaps = 0;
  void on_overlap_begin(eng::BoxArea&, eng::BoxArea& other) override {
    ++overlaps;
    // A box that is off cannot be counted again until run() switches it back on. This matters
    // because the tool reaches 0.19 from its centre while boxes stand 0.104 apart, so it also
    // meets direct neighbours.
    other.set_enabled(false);
  }
};

// Built afresh for each run, so all boxes start enabled. The raw pointers refer to objects held by
// the engine and are not freed here.
struct Scene {
  eng::Engine engine;
  std::vector<eng::BoxArea*> boxes;
  std::vector<eng::Vec2> centres;
  eng::Object* tool = nullptr;
  Tool* counter = nullptr;

  explicit Scene(const std::vector<Cell>& cells) {
    eng::SpriteDef def;
    def.id = def.name = "dot";
    def.w = def.h = def.width = def.height = 16;
    engine.sprites().add(def);
    for (std::size_t k = 0; k < cells.size(); ++k) {
      auto& o = engine.create_object("Box" + std::to_string(k));
      eng::Vec2 c{static_cast<float>(cells[k].x), static_cast<float>(cells[k].y)};
      o.set_local_position(c);
      auto& a = o.add<eng::BoxArea>();
      // Full sizes: 0.18 here and 0.2 for the tool match the half-extents 0.09 and 0.10 in
      // trigger_floor, and must change together with them.
      a.set_size({0.18f, 0.18f, 0.2f});
      a.set_trigger(true);
      boxes.push_back(&a);
      centres.push_back(c);
    }
    // The sprites need the manifest's own entry, since def is a local that ends with the
    // constructor.
    const eng::SpriteDef* dot = engine.sprites().by_id("dot");
    for (int k = 0; k < kSprites; ++k) {
      auto& o = engine.create_object("Sprite" + std::to_string(k));
      o.set_local_position(eng::Vec2{-6.0f + 0.04f * static_cast<float>(k), -3.0f});
      o.add<eng::Sprite>().sprite = dot;
      engine.tweens().scale_to(o, {1.1f, 1.1f}, 0.5, eng::Ease::Linear).loops(-1, true);
    }
    tool = &engine.create_object("Tool");
    auto& area = tool->add<eng::BoxArea>();
    area.set_size({0.2f, 0.2f, 0.2f});
    area.set_trigger(true);
    counter = &tool->add<Tool>();
    if (engine.scene_roots().size() != 1000) fail("the scene should hold 1,000 objects");
  }

  // Returns microseconds per timed frame.
  double run() {
    // Parked far from the boxes for two untimed frames, as the floor does, so the count starts
    // from no contact.
    tool->set_local_position(eng::Vec2{50, -50});
    engine.run_frames(2);
    counter->overlaps = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int k = 1; k <= kTimedFrames; ++k) {
      int b = (k - 1) % kBoxes;
      // The first pass finds the boxes already on; from k = 721 each new pass switches them back
      // on, inside the timed span.
      if (b == 0 && k > 1)
        for (auto* a : boxes) a->set_enabled(true);
      tool->set_local_position(centres[static_cast<std::size_t>(b)]);
      engine.frame();
    }
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / kTimedFrames;
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<Cell> cells = ellipse_cells();
  // run() wraps its index at kBoxes, so the list must hold exactly that many.
  if (cells.size() != kBoxes) fail("the ellipse holds " + std::to_string(cells.size()) + " boxes");
  check_against(cells, argc > 1 ? argv[1] : TRIGGER_GRID_CSV);

  std::vector<float> flat;
  for (const Cell& c : cells) {
    flat.push_back(static_cast<float>(c.x));
    flat.push_back(static_cast<float>(c.y));
  }
  std::vector<double> per_frame, floor_per_frame;
  long count = 0;
  for (int r = 0; r < kRuns; ++r) {
    bench::FloorResult floor = bench::trigger_floor(flat, kTimedFrames, kSprites);
    if (floor.overlaps != kExpectedOverlaps) fail("the floor counted " + std::to_string(floor.overlaps) + " overlaps");
    floor_per_frame.push_back(floor.us_per_frame);
    // Construction stays outside the time that run() measures.
    Scene scene(cells);
    per_frame.push_back(scene.run());
    count = scene.counter->overlaps;
    if (count != kExpectedOverlaps)
      fail("run " + std::to_string(r + 1) + ": " + std::to_string(count) + " overlaps, expected " +
           std::to_string(kExpectedOverlaps));
  }
  std::sort(per_frame.begin(), per_frame.end());
  std::sort(floor_per_frame.begin(), floor_per_frame.end());
  // Each median is taken on its own, so the printed multiple is a ratio of medians, not a median
  // of per-run ratios.
  const double median = per_frame[kRuns / 2], floor_median = floor_per_frame[kRuns / 2];
  std::printf("trigger scene: 1000 objects, %d frames x %d runs\n", kTimedFrames, kRuns);
  std::printf("us/frame  min %.2f  median %.2f  max %.2f\n", per_frame.front(), median, per_frame.back());
  std::printf("overlaps  %ld\n", count);
  std::printf("floor     median %.3f us/frame: the scene takes %.1fx the floor\n", floor_median, median / floor_median);
  std::printf("peer      %.0f us/frame: the scene takes %.3fx its time (1/%.1f)\n", kPeerUs, median / kPeerUs,
              kPeerUs / median);
  return 0;
}
