#pragma once
// Framed figures: each category's framing shows its items in full, clear of the banner strip, and in
// every framing (and standing as the scene builds them) the characters' shoes, which sit on their
// feet, never lie under the strip. Shared by the dress-ups' and the photo's scene checks.
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/object.h"

namespace eng {
struct SceneLoadResult;
struct SpriteDef;
}  // namespace eng

namespace framing_check {

using Problems = std::vector<std::string>;
using Sprites = std::vector<const eng::SpriteDef*>;
using Points = std::vector<eng::Vec2>;

struct Framed {
  std::string name;
  eng::Vec2 pos;
  float scale;
};
struct Wearable {
  const char* layer;
  const Sprites* list;
  const Points* positions;  // null: the layer stays where the scene put it
  int framing;              // index into the figure's framings
};

// Problems of `figure_name`'s items in their framings and of its shoes in every framing.
void framed_rules(const eng::SceneLoadResult& scene, const char* figure_name, const std::vector<Framed>& framings,
                  const std::vector<Wearable>& items, const char* shoes_layer, const Sprites& shoes, Problems& out);

}  // namespace framing_check
