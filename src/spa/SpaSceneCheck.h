#pragma once
// What the spa scene must hold for the treatment to be playable to its end: every object, cue,
// effect and tween the treatment addresses by name, and enough pieces in each group. A scene that
// misses one of them loads and runs, but its treatment stops at that step for good; this finds it
// before anyone plays.
#include <string>
#include <vector>

namespace eng {
struct SceneLoadResult;
class SpriteManifest;
}  // namespace eng

namespace spa {

// Problems of a built scene, each starting with `label`. A scene without a Girl_Spa_Script has none.
std::vector<std::string> check_spa_scene(const eng::SceneLoadResult& scene, const std::string& label,
                                         const eng::SpriteManifest& sprites);

}  // namespace spa
