#pragma once
// What the dress-up screens share beyond item matching (figure/ItemIdentity.h): a match dresses a
// layer found by name, and the figure is reframed by tweening its position and scale together.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/registry.h"

namespace eng {
class Object;
}

namespace Wardrobe {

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
