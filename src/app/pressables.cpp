/*
 * Finds what a tap could hit on the shown screen and gives the place as a point in canvas units.
 * The searches walk the engine's objects and skip those not active in the hierarchy, while
 * press_point takes one object without that test. A UI button has a canvas rectangle of its own; a
 * box area lies in world units, so its centre is converted. back_button_point chains
 * button_bound_to and press_point.
 */
#include "app/pressables.h"

#include "platform/input/input.h"
#include "platform/physics/box_area.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_button.h"

namespace salon {

namespace {

// The text of a component's field, when it is one.
std::optional<std::string> text_field(const eng::Component& c, const char* field) {
  const eng::TypeInfo* t = c.type();
  const eng::FieldDesc* f = t ? t->field(field) : nullptr;
  if (!f) return std::nullopt;
  nlohmann::json v = f->get(c);
  if (!v.is_string()) return std::nullopt;
  return v.get<std::string>();
}

// A scene button (the game's own pressable sprite) bound to the operation.
bool scene_button_bound_to(const eng::Object& o, std::string_view op) {
  // A missing type or field, or a value that is not text, comes back as nullopt, which never
  // equals op.
  const eng::Component* c = o.get_component("SceneButton");
  return c && (text_field(*c, "ActionDown") == op || text_field(*c, "ActionUp") == op);
}

}  // namespace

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
    // Trigger areas are left out here; the object may already be listed for its UI button.
    if (auto* a = o.get<BoxArea>(); a && a->live() && !a->trigger())
      out.push_back({&o, "area", Input::world_to_canvas(a->world_rect().centre())});
  });
  return out;
}

std::optional<eng::Vec2> press_point(const eng::Object& o) {
  if (auto* b = o.get<eng::UIButton>())
    if (auto r = b->canvas_rect()) return r->centre();
  if (auto* a = o.get<eng::BoxArea>()) return eng::Input::world_to_canvas(a->world_rect().centre());
  return std::nullopt;
}

eng::Object* button_bound_to(eng::Engine& e, std::string_view op) {
  eng::Object* found = nullptr;
  e.walk_all([&](eng::Object& o) {
    if (found || !o.active_in_hierarchy()) return;
    auto* b = o.get<eng::UIButton>();
    if ((b && b->op == op) || scene_button_bound_to(o, op)) found = &o;
  });
  return found;
}

std::optional<eng::Vec2> back_button_point(eng::Engine& e) {
  // Home is tried when no back button is found, or when the one found has no point.
  for (std::string_view op : {"back", "home"})
    if (eng::Object* o = button_bound_to(e, op))
      if (auto at = press_point(*o)) return at;
  return std::nullopt;
}

}  // namespace salon
