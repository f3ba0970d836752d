#pragma once
// The pointing hand that shows a stuck child the next thing to do. After `idle_seconds` without a
// touch it appears at the first of its `steps` that can be done now, and goes at the next touch.
// Every screen uses it the same way: a hand sprite under the scene's canvas carrying this
// behaviour, with the screen's steps in the order the screen wants them tried:
//
//   "Soap_Table"                        a button: shown when it takes presses
//   "Soap>Girl_Face|needs=Girl_Spa_Drag" a tool: the hand drags it from there to Girl_Face, while
//                                       it carries a Girl_Spa_Drag
//   "Soap>Soap_Collider/*"              dragged to the group's first piece still there
//   "Lipstick_Btn|unless=Character_Lips_Main"  skipped once that layer shows
//   "Cutter>Brow1_Rect|gone=Brow1"      skipped once that object no longer shows (hidden or faded out)
//   "Tool>Pimple1_Rect|shows=Pimple1:pimple5"  skipped once that object shows that sprite
//   "Shoes_Btn|until=girl_shoes"        skipped once that game-state field names an item
//
// A step's object must be active and on screen (a "Next" waiting off screen is not a step yet).
// World objects and canvas objects both work as steps. The hand is the canvas's last child (so it
// is drawn above the panels), or a world object drawn above the rest where a screen has no canvas. Only the hand's
// look changes: it neither blocks nor takes presses.
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/object.h"

class Idle_Hint : public eng::Behaviour {
 public:
  std::vector<std::string> steps;
  float idle_seconds = 5.0f;

  void start() override;
  void update() override;

  struct Step {
    std::string target, to, needs, unless, until, gone, shows, shows_sprite;
  };
  static Step parse(const std::string& text);

 private:
  // A step with its objects found once (any state; the first of the name in hierarchy order).
  struct Found {
    Step step;
    eng::Ref<eng::Object> target, to, unless, gone, shows;
    bool to_group = false;  // `to` is a group: its first active piece
  };
  // Where a step's object is, in canvas units, when it can be done now; false otherwise.
  static bool usable(const Found& s, eng::Vec2& at, eng::Vec2& to);

  void show(bool on);
  std::vector<Found> parsed_;
  float idle_ = 0;
  float shown_for_ = 0;
  bool shown_ = false;
  bool on_canvas_ = false;  // a direct child of the canvas; otherwise a world object
};
