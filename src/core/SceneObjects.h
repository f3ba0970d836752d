#pragma once
// Small lookups every screen's classes share: scene objects are addressed by exact name, and a missing
// one is logged once by the engine's find and then simply skipped.
#include <optional>
#include <string_view>

#include "platform/base/math.h"

namespace eng {
class Object;
class Sprite;
class BoxArea;
}  // namespace eng

namespace SceneObjects {

eng::Object* object(std::string_view name);
eng::Sprite* sprite(std::string_view name);
eng::BoxArea* box(eng::Object* o);

void play_effect(std::string_view name);
void stop_effect(std::string_view name);
void play_tween(std::string_view id);
void pause_tween(std::string_view id);

void show_sprite(std::string_view name, bool on);
void set_order(std::string_view name, int order);
std::optional<float> alpha_of(std::string_view name);  // nullopt when the object is missing
// Sets the object's sprite to the app resource called `sprite_name` (looked up each time).
void set_sprite_resource(std::string_view object_name, std::string_view sprite_name);

// Local move over `seconds` with the default ease.
void move_local(std::string_view name, eng::Vec2 to, double seconds);
// Strictly inside a sprite's drawn bounds (edges excluded).
bool strictly_inside(const eng::Rect& r, eng::Vec2 p);
bool inside_bounds_of(std::string_view name, eng::Vec2 p);

}  // namespace SceneObjects
