#pragma once
// Everything a tap can press now, in canvas units: interactable UI buttons, then hit areas (scene
// buttons and pressable sprites). The page's test hook and the random player both read it.
#include <string>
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

}  // namespace salon
