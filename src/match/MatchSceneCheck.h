#pragma once
// What the match mode's scenes must hold to be playable: the level map's twenty levels with a
// readable preview, price and star each, and (when the stages lie beside it) every level's target
// items on offer in the stages' panels, so that each level can be won.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace eng {
struct SceneLoadResult;
class SpriteManifest;
}  // namespace eng

namespace match {

// Problems of the level map, each starting with `label`. A scene without a Level_Selection_Script
// has none. Where the match stages' files lie beside the map's, also every level it cannot be won.
std::vector<std::string> check_level_map(const eng::SceneLoadResult& scene, const std::string& label,
                                         const eng::SpriteManifest& sprites);

// Problems of a match stage (the objects, cues, panels, lists and piece groups it relies on). A
// scene without a match stage controller has none.
std::vector<std::string> check_match_stage(const eng::SceneLoadResult& scene, const std::string& label,
                                           const eng::SpriteManifest& sprites);

// Target field -> the values a stage lets the player pick right: its panels offer the item and its
// lists hold the sprite the pick shows. Every field the stage judges is present, possibly with no
// value; empty for a scene without a match stage controller.
using Winnable = std::map<std::string, std::set<std::string>, std::less<>>;
Winnable winnable_targets(const eng::SceneLoadResult& scene);

}  // namespace match
