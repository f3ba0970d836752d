#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/object.h"

namespace eng {

// A platform UI button under a canvas. It fires its handlers on release over itself while
// interactable and becomes the last selected control first, so handlers can ask which was pressed.
class UIButton : public Component {
 public:
  bool interactable = true;
  Vec2 size{160, 80};        // canvas units; the hit rectangle around the object's position
  Vec2 offset{0, 0};         // the rectangle's centre from that position: a sprite pinned by a corner
  Ref<Object> target;        // bound handler: operation `op` on this object
  std::string op;
  std::vector<std::function<void()>> handlers;  // bound at run time

  // The hit rectangle in canvas units, or nullopt when not under a canvas.
  std::optional<Rect> canvas_rect() const;
  void click();  // what a release over the button does
  bool pressed = false;
};

}  // namespace eng
