#pragma once
// Every spa tool follows the finger with this behaviour and applies its own rule to the face: the
// tool is recognised by its scene-object name, the pieces it wipes by their tags.
#include "platform/base/math.h"
#include "platform/scene/object.h"
#include "figure/Drag.h"

class Girl_Spa_Script;

class Girl_Spa_Drag : public Drag {
 public:
  bool e1 = false, e2 = false;  // the cutter is inside the first, the second brow's rectangle

  void on_enable() override;
  void on_overlap_begin(eng::BoxArea& mine, eng::BoxArea& other) override;

 protected:
  void picked_up() override;
  void dragged(eng::Vec2 p) override;
  void released() override;

 private:
  Girl_Spa_Script* controller();
  eng::Object* fill();
  void grow_fill(float step);
  void cutter_rule(eng::Vec2 p);
  void pimple_tool_rule(eng::Vec2 p);
  void pimple_cleaner_rule(eng::Vec2 p);
  // Takes this behaviour and the tool's area away at the end of the frame; the hold ends there.
  void remove_self();

  eng::Ref<Girl_Spa_Script> controller_;
  eng::Ref<eng::Object> fill_;
};

// A press-and-hold water effect: the shower's jets run while its object is held.
class Down_Effect : public eng::Behaviour {
 public:
  eng::Vec3 screenPoint{};
  eng::Vec3 offset{};  // taken at the press; nothing uses it
  DragNotification ActionDownEvent, ActionMoveEvent, ActionUpEvent;

  void on_enable() override;
  void on_pointer_down(const eng::PointerEvent& ev) override;
  void on_pointer_up(const eng::PointerEvent& ev) override;
};
