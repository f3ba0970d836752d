#pragma once
// Home asks for a banner and it stays up across every later scene load, so on every screen after
// home what the player presses or must see keeps clear of the banner's strip: buttons, prices and
// other texts, and the characters' feet and shoes in every framing the screen shows them in.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/math.h"

namespace eng {
struct SceneLoadResult;
struct SpriteDef;
class Object;
}  // namespace eng

namespace banner {

// Home's banner placement (the first scene entry of the ad configuration).
inline constexpr int kHomePlacement = 0;

// The strip home's banner takes, in canvas units; nullopt when home shows none.
std::optional<eng::Rect> strip();

// How a scene's main camera maps world units to canvas units.
struct SceneView {
  eng::Vec2 centre{0, 0};
  float canvas_per_world = 100;
  eng::Rect to_canvas(const eng::Rect& world) const;
};
SceneView scene_view(const eng::SceneLoadResult& scene);

// The view's own rectangle in canvas units.
inline constexpr eng::Rect kView{-640, -360, 640, 360};

// The screen-wide rule for scenes after home: every UI button and scene button where the scene
// places it, and every text label, clear of the strip. Problems name `screen` and the object.
std::vector<std::string> crossings(const eng::SceneLoadResult& scene, const std::string& screen);

// On every screen: a button the scene shows is wholly inside the view or wholly beyond its edge
// (waiting to slide in), never cut by it.
std::vector<std::string> cut_buttons(const eng::SceneLoadResult& scene, const std::string& screen);

// Where `layer` (a descendant of `figure`) would draw `sprite`, in canvas units, with the figure
// framed at local position `at` and uniform `scale`, and the layer moved to `layer_at` when given.
eng::Rect framed(const SceneView& view, const eng::Object& figure, eng::Vec2 at, float scale, const eng::Object& layer,
                 const eng::SpriteDef& sprite, std::optional<eng::Vec2> layer_at = std::nullopt);

// What is wrong with a framed item that must show in full, off the view's edge or under the strip,
// followed by `where` (" in the hair framing"); nullopt when it shows whole.
std::optional<std::string> hidden(const eng::Rect& canvas, const std::string& where);

}  // namespace banner
