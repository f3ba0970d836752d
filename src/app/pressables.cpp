/*
 * Walks all objects twice and collects the centres of what can be pressed, so UI buttons come
 * before hit areas; inactive objects and trigger areas are left out, and an object with both kinds
 * is listed twice.
 */
#include "app/pressables.h"

#include "platform/input/input.h"
#include "platform/physics/box_area.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_button.h"

namespace salon {

std::vector<Pressable> pressables(eng::Engine& e) {
  using namespace eng;
  std::vector<Pressable> out;
  e.walk_all([&](Object& o) {
    if (!o.active_in_hierarchy()) return;
    if (auto* b = o.get<UIButton>(); b && b->live() && b->interactable)
      if (auto r = b->canvas_rect()) out.push_back({&o, "ui", r->centre()});
  });
  e.walk_all([&](Object& o) {
    if (!o.active_in_hierarchy()) return;
    if (auto* a = o.get<BoxArea>(); a && a->live() && !a->trigger())
      out.push_back({&o, "area", Input::world_to_canvas(a->world_rect().centre())});
  });
  return out;
}

}  // namespace salon
