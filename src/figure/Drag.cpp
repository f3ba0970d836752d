/*
 * Moves an object with the pointer and gives derived classes a hook at each stage. The press
 * stores the offset and start position that dragging and release rely on; in each handler the
 * listeners run before the hook.
 */
#include "figure/Drag.h"

#include "platform/input/input.h"
#include "platform/scene/registry.h"

eng::Vec3 Drag::pointer_world(const eng::PointerEvent& ev) const { return {ev.world.x, ev.world.y, screenPoint.z}; }

void Drag::raise(const DragNotification& n) {
  for (auto& fn : n)
    if (fn) fn();
}

void Drag::on_pointer_down(const eng::PointerEvent& ev) {
  if (removed_) return;
  offset = object().world_position() - pointer_world(ev);
  raise(ActionDownEvent);
  pos = object().world_position();
  picked_up();
}

void Drag::on_pointer_drag(const eng::PointerEvent& ev) {
  if (removed_) return;
  // No clamping: the object goes wherever the finger goes.
  object().set_world_position(pointer_world(ev) + offset);
  raise(ActionMoveEvent);
  dragged(object().world_position().xy());
}

void Drag::on_pointer_up(const eng::PointerEvent&) {
  if (removed_) return;
  raise(ActionUpEvent);
  // Put back before released(), so the hook finds the object at its press position.
  object().set_world_position(pos);
  released();
}

SALON_REGISTER(Drag) {}
