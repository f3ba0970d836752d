#pragma once
// Follow the finger keeping the press offset, and jump back to the press position on release.
// Girl_Spa_Drag adds the spa tools' rules on top through the three hooks.
#include <functional>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/object.h"

// Parameterless notifications raised on press, drag step and release; nothing in the game listens.
using DragNotification = std::vector<std::function<void()>>;

class Drag : public eng::Behaviour {
 public:
  eng::Vec3 screenPoint{};  // depth of the pointer's world point; always 0
  eng::Vec3 offset{};       // object minus pointer at the press, kept for the hold
  eng::Vec3 pos{};          // where the object was at the press
  DragNotification ActionDownEvent, ActionMoveEvent, ActionUpEvent;

  void on_pointer_down(const eng::PointerEvent& ev) final;
  void on_pointer_drag(const eng::PointerEvent& ev) final;
  void on_pointer_up(const eng::PointerEvent& ev) final;

  // The pointer's world point at the depth of `screenPoint`.
  eng::Vec3 pointer_world(const eng::PointerEvent& ev) const;
  static void raise(const DragNotification& n);

 protected:
  virtual void picked_up() {}
  // `p` is the object's new world position.
  virtual void dragged(eng::Vec2 p) {}
  virtual void released() {}
  // Set once the behaviour has asked to be removed: its last frame ignores the pointer.
  bool removed_ = false;
};
