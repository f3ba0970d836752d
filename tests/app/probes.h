#pragma once
// Small behaviours for the driver's test board (tests/scenes/driver): a tool that follows the
// pointer the way the game's drag behaviours do, and a target that counts what reaches it.
#include <string>
#include <vector>

#include "harness/game_harness.h"
#include "platform/scene/engine.h"

namespace salon::test {

struct ProbeDrag : eng::Behaviour {
  eng::Vec2 offset;
  std::vector<std::string> touched;  // overlap begins, in order
  void on_pointer_down(const eng::PointerEvent& e) override;
  void on_pointer_drag(const eng::PointerEvent& e) override;
  void on_overlap_begin(eng::BoxArea& mine, eng::BoxArea& other) override;
};

struct ProbeCounter : eng::Behaviour {
  eng::Ref<eng::Object> tool;
  std::vector<eng::Ref<eng::Object>> pieces;
  int hits = 0, tables = 0;
  std::string selected;  // the last selected UI control when "item" ran
  void hit() { ++hits; }
  void table() { ++tables; }
  void item();
};

inline const char* kBoardScenes = SALON_SOURCE_DIR "/tests/scenes/driver";
// The board's scenes with its own icons ("lips-2" to "lips-4").
GameHarness::Options board();

}  // namespace salon::test
