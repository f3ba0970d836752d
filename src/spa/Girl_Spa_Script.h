#pragma once
// The spa treatment: eleven steps in a fixed order, each offered by one table, worked with one
// tool (Girl_Spa_Drag) and closed by a completion test in the per-frame check. Three tables say it
// all: taking a table (Take), what a completion does (Completion), and finishing a step (Finish).
#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/base/math.h"
#include "platform/scene/object.h"
#include "platform/time/routine.h"

class Girl_Spa_Script : public eng::Behaviour {
 public:
  // Piece groups over the face, set in the scene.
  eng::Ref<eng::Object> soap_collider;   // pieces tagged "soap": soap and first shower
  eng::Ref<eng::Object> water_collider;  // pieces tagged "cloth": both towels
  eng::Ref<eng::Object> mask_collider;   // pieces tagged "mask": mask stick and second shower

  // Written by the tools' drag behaviour.
  int soap_count = 0, shower_count = 0, towel_count = 0, mask_count = 0, shower2_count = 0, towel2_count = 0;
  bool cutter_off_brows = false;  // stops the snipping loop
  bool slice1_on_plate = false, slice2_on_plate = false;  // slices back on the plate

  // Pieces a step needs before it completes.
  static constexpr int kSoapPieces = 220;
  // Where "Next" slides to when the screen is finished (local position; its scene check proves
  // the button is whole and clear there).
  static constexpr eng::Vec2 kNextShown{2.55f, 2.63f};
  static constexpr int kClothPieces = 236;
  static constexpr int kMaskPieces = 260;

  void start() override;
  void update() override;  // the completion tests

  eng::Routine scene_start();
  eng::Routine laugh_sound_loop();
  void button_sound();
  void win_sound();

  // Take routines, bound to the tables' press handlers.
  eng::Routine soap_btn();
  eng::Routine shower_btn();
  eng::Routine towel_btn();
  eng::Routine eye_brow_btn();
  eng::Routine pimple_btn();
  eng::Routine pimple_clean_btn();
  eng::Routine mask_btn();
  eng::Routine cucumber_btn();
  eng::Routine shower_btn2();
  eng::Routine towel_btn2();
  eng::Routine steamer_btn();

  // Finishing routines.
  eng::Routine soap_wait();
  eng::Routine shower_wait();
  eng::Routine towel_wait();
  eng::Routine cutter_complete();
  eng::Routine pimple_wait();
  eng::Routine pimple_clean_wait();
  eng::Routine mask_wait();
  eng::Routine cucumber_wait();
  eng::Routine cucumber_done();
  eng::Routine shower2_wait();
  eng::Routine towel2_wait();
  eng::Routine steamer_wait();

  void cutter_anim_start();
  eng::Routine cutter_anim();
  void steamer_drag();
  void clock_complete();
  eng::Routine clock_wait();
  eng::Routine next();

  // One table as the steps use it.
  struct Table {
    std::string_view name, effect, tween;
    eng::Vec2 scale;  // set when taken; (0, 0) leaves it as the paused tween left it
  };

 private:
  using Action = std::function<void()>;
  struct Take {
    const Table& table;
    Action first_block;
    double second_wait;
    Action second_block;
    std::string_view tool;
    eng::Vec2 working;
    bool bar;
    // When set, these get the drag behaviour instead of the tool (the plate's slices).
    std::string_view dragged1 = {}, dragged2 = {};
  };
  struct Finish {
    std::string_view tool;
    eng::Vec2 parking;
    bool bar;
    const Table& next_table;
    std::string_view next_handler;  // empty: the table keeps its handler
    bool win = true;
    double before = 0.3, after = 0.3;
  };

  eng::Routine take(Take t);
  eng::Routine finish(Finish f);
  void table_off(const Table& t);
  void invite(const Table& t, std::string_view handler = {});
  void bring_tool(const Take& t);
  void attach_drag(std::string_view tool);
  void remove_tool(std::string_view tool);
  void reset_group(eng::Object* group, bool enable_areas = false);
  void set_group_active(eng::Object* group, bool on);
  void fill_scale(eng::Vec2 s);
  void slide_bar(bool shown);
  // A layer's look changed at a completion.
  struct Look {
    std::string_view layer;
    std::optional<bool> shown = std::nullopt;
    std::optional<int> order = std::nullopt;
  };
  // One completion test and what it does, in this order, the frame it first holds.
  struct Completion {
    bool Girl_Spa_Script::*latch;
    bool (*done)(const Girl_Spa_Script&);
    eng::Ref<eng::Object> Girl_Spa_Script::*group;  // the piece group switched off, or none
    std::string_view stop_cue, play_cue;
    std::array<Look, 3> looks;
    std::string_view tool;                  // loses its drag behaviour and area
    std::array<std::string_view, 2> stop_effects;
    eng::Routine (Girl_Spa_Script::*then)();  // the step's finishing routine
  };
  static const Completion kCompletions[];
  void complete(const Completion& c);
  // The latch rule of the completion tests: true once, when the condition first holds.
  static bool once(bool& latch, bool condition);

  bool soap_done = false, shower_done = false, towel_done = false, brows_done = false;
  bool pimples_squeezed = false, pimples_clean = false, mask_done = false;
  bool cucumbers_on = false, slices_back = false, shower2_done = false, towel2_done = false;
};
