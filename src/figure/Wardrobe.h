#pragma once
// What the dress-up screens share beyond item matching (figure/ItemIdentity.h): the girl's wearable
// categories as every screen that dresses her names them, a match dresses a layer found by name,
// and the figure is reframed by tweening its position and scale together.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/registry.h"

namespace eng {
class Object;
}

// One of the girl's wearable categories: the figure layer an item dresses and the names the scenes
// give its sprite list, position list and item handler. The studio, the match stage, their scene
// checks and the photo read these.
struct WearCategory {
  std::string_view name;
  std::string_view layer;
  std::string_view list_field, positions_field, item_op;
  bool comes_off;  // a second press of the worn item takes it off (the hair never comes off)
};

namespace Wardrobe {

extern const WearCategory kHair, kDress, kShoes, kGlasses;

enum class Worn { Nothing, PutOn, TakenOff };
// The pressed item `icon` of a category: its sprite of `list` put on the layer (switched on for a
// category that comes off) at its place in `positions`, and `worn` set to the layer's sprite name;
// or, when `icon` is what `worn` names and the category comes off, the layer switched off and
// `worn` emptied. Calls `done` with what happened for every sprite of the list named `icon`.
void wear(const WearCategory& c, const std::vector<eng::SpriteRef>& list, const std::vector<eng::Vec2>& positions,
          std::string& worn, std::string_view icon, const std::function<void(Worn)>& done = {});

// The list entry at j, or none past its end (a short list is reported by the scene check).
std::optional<eng::Vec2> position_at(const std::vector<eng::Vec2>& positions, std::size_t j);

// Layers are scene objects with a sprite, found by exact name.
void dress(std::string_view layer, eng::SpriteRef sprite);
void layer_on(std::string_view layer, bool on);
void place(std::string_view layer, eng::Vec2 local);
// The sprite's name, or empty when the layer is missing or shows nothing.
std::string layer_sprite(std::string_view layer);

// Every list entry named exactly `name` is given to the layer; returns the last index given.
std::optional<std::size_t> dress_by_name(std::string_view layer, const std::vector<eng::SpriteRef>& list,
                                         std::string_view name);

// Shows `shown` and hides every other panel of the list.
void show_panel(const std::vector<eng::Object*>& panels, eng::Object* shown);

// The control the player has just pressed (resting at scale 1) swells and settles again: the press
// is answered where the finger is.
void pop_pressed();

// Local position and uniform scale, tweened together with a linear ease from where they are now.
inline constexpr double kFrameTime = 0.5;
void frame(std::string_view figure, eng::Vec2 pos, float scale);

// Two sprite lists the scenes rely on being unique and index-aligned: problems for the scene check.
std::vector<std::string> duplicate_names(const std::vector<eng::SpriteRef>& list, std::string_view field);
std::vector<std::string> short_positions(const std::vector<eng::SpriteRef>& list, std::string_view list_field,
                                         const std::vector<eng::Vec2>& positions, std::string_view pos_field);

}  // namespace Wardrobe
