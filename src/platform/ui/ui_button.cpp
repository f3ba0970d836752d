/*
 * Works out a button's hit rectangle through its canvas matrix and, on a click, records the
 * selection and then runs the bound operation and the handlers.
 */
#include "platform/ui/ui_button.h"

#include <cmath>

#include "platform/input/input.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"

namespace eng {

std::optional<Rect> UIButton::canvas_rect() const {
  auto m = canvas_matrix(object());
  if (!m) return std::nullopt;
  return m->bounds_of({offset.x - size.x * 0.5f, offset.y - size.y * 0.5f, offset.x + size.x * 0.5f, offset.y + size.y * 0.5f});
}

void UIButton::click() {
  if (!interactable) return;
  Engine& e = engine();
  e.input().last_selected = Ref<Object>(&object());
  Ref<Component> self(this);
  if (target && !op.empty()) e.call(target.get(), op);
  // The operation may have destroyed this button, leaving nothing whose handlers could be run.
  if (!self) return;
  auto hs = handlers;  // a handler may rebind
  for (auto& h : hs) h();
}

}  // namespace eng
