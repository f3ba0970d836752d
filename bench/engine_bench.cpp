// Per-frame cost of running tweens, routines and trigger overlaps, and of loading a scene file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/physics/box_area.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"

namespace {

constexpr eng::Micros kStep = 16'667;

// state.range(0) objects, each pulsing its scale forever; one tween step per iteration.
void BM_TweenAdvance(benchmark::State& state) {
  eng::Engine e;
  for (int i = 0; i < state.range(0); ++i) {
    auto& o = e.create_object("T" + std::to_string(i));
    e.tweens().scale_to(o, {1.1f, 1.1f}, 0.5, eng::Ease::Linear).loops(-1, true);
  }
  for (auto _ : state) e.tweens().advance(kStep);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenAdvance)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 1,000 static trigger areas in a grid and one tool moving across them: only the tool is tested.
void BM_TriggerStepOneMoving(benchmark::State& state) {
  eng::Engine e;
  for (int i = 0; i < 1000; ++i) {
    auto& o = e.create_object("Area" + std::to_string(i));
    o.set_local_position(eng::Vec2{static_cast<float>(i % 40) * 0.3f, static_cast<float>(i / 40) * 0.3f});
    auto& a = o.add<eng::BoxArea>();
    a.set_size({0.2f, 0.2f, 0.2f});
    a.set_trigger(true);
  }
  auto& tool = e.create_object("Tool");
  auto& area = tool.add<eng::BoxArea>();
  area.set_size({0.2f, 0.2f, 0.2f});
  area.set_trigger(true);
  e.triggers().step();
  int k = 0;
  for (auto _ : state) {
    ++k;
    tool.set_local_position(eng::Vec2{static_cast<float>(k % 400) * 0.03f, static_cast<float>(k % 25) * 0.3f});
    e.triggers().step();
  }
}
BENCHMARK(BM_TriggerStepOneMoving)->Unit(benchmark::kMicrosecond);

struct Waiter : eng::Behaviour {
  static eng::Routine sleep_long() { co_await eng::wait(1e6); }
  static eng::Routine every_frame() {
    for (;;) co_await eng::next_frame();
  }
};

// state.range(0) routines made by `make`; one routine step per iteration.
void BM_Routines(benchmark::State& state, eng::Routine (*make)()) {
  eng::Engine e;
  auto& w = e.create_object("Owner").add<Waiter>();
  for (int i = 0; i < state.range(0); ++i) w.start_routine(make());
  std::int64_t frame = 0;
  for (auto _ : state) {
    ++frame;
    e.routines().tick(frame * kStep, frame * kStep, frame);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Waiting for a time far off: the cost of looking at a routine that is not due.
BENCHMARK_CAPTURE(BM_Routines, waiting, &Waiter::sleep_long)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
// Resumed every frame.
BENCHMARK_CAPTURE(BM_Routines, resuming, &Waiter::every_frame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A scene file of 1,000 objects: 10 groups of 99 sprites with box areas, a camera and a tween.
std::filesystem::path write_scene_file() {
  nlohmann::json objects = nlohmann::json::array();
  objects.push_back({{"name", "Main Camera"}, {"pos", {0, 0, -10}}, {"components", {{{"type", "Camera"}}}}});
  for (int g = 0; g < 10; ++g) {
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < 89; ++i)
      children.push_back({{"name", "Item" + std::to_string(g) + "_" + std::to_string(i)},
                          {"pos", {i * 0.1, g * 0.5, 0}},
                          {"tag", "item"},
                          {"components",
                           {{{"type", "Sprite"}, {"sprite", "dot"}, {"order", i}, {"color", {1, 0.5, 0.5, 1}}},
                            {{"type", "BoxArea"}, {"size", {0.2, 0.2, 0.2}}, {"trigger", i % 2 == 0}}}}});
    objects.push_back({{"name", "Group" + std::to_string(g)}, {"children", children}});
  }
  // 1 camera + 10 groups + 890 items so far; a generator adds the last 99.
  objects.push_back({{"generate",
                      {{"shape", "grid"}, {"origin", {-5, 3}}, {"cells", {11, 9}}, {"step", 0.2},
                       {"template", {{"name", "Cell{i}"}, {"components", {{{"type", "Sprite"}, {"sprite", "dot"}}}}}}}}});
  nlohmann::json doc = {{"index", 1},
                        {"name", "bench"},
                        {"objects", objects},
                        {"tweens", {{{"id", "pulse"}, {"target", "Group0"}, {"kind", "scale"}, {"to", 1.1}, {"duration", 0.5},
                                     {"loops", -1}, {"yoyo", true}, {"autoplay", true}}}}};
  auto file = std::filesystem::temp_directory_path() / ("salon-bench-scene-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << doc.dump(1);
  return file;
}

void BM_LoadScene1000(benchmark::State& state) {
  auto file = write_scene_file();
  eng::Engine e;
  eng::SpriteDef dot;
  dot.id = dot.name = "dot";
  dot.w = dot.h = dot.width = dot.height = 16;
  e.sprites().add(dot);
  std::size_t objects = 0;
  for (auto _ : state) {
    if (!e.load_file_now(file, 1)) {
      state.SkipWithError("the scene did not load");
      break;
    }
    objects = 0;
    e.walk_all([&](eng::Object&) { ++objects; });
  }
  state.counters["objects"] = static_cast<double>(objects);
  std::filesystem::remove(file);
}
BENCHMARK(BM_LoadScene1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
