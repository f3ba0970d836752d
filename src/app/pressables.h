#pragma once
// Everything a tap can press now, in canvas units: interactable UI buttons, then hit areas (scene
// buttons and pressable sprites). The page's test hook and the random player both read it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace salon {

struct Pressable {
  const eng::Object* object;
  std::string kind;  // "ui" or "area"
  eng::Vec2 canvas;  // centre of its button rectangle or hit area
};

std::vector<Pressable> pressables(eng::Engine& engine);

// The centre of the object's UI rectangle or box area, in canvas units.
std::optional<eng::Vec2> press_point(const eng::Object& o);
// The first active button bound to the operation: a UI button whose `op` it is, or a scene button
// whose `ActionDown` or `ActionUp` it is.
eng::Object* button_bound_to(eng::Engine& engine, std::string_view op);
// Where the shown screen's back button is, else its home button (Escape presses it).
std::optional<eng::Vec2> back_button_point(eng::Engine& engine);

}  // namespace salon
