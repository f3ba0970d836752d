#pragma once
// The makeup studio's content rules for a built scene; a scene without a Free_Makeup_Script has no
// problems. Each problem starts with `label`.
#include <string>
#include <vector>

namespace eng {
struct SceneLoadResult;
class SpriteManifest;
}  // namespace eng

namespace studio {
std::vector<std::string> check_makeup_scene(const eng::SceneLoadResult& scene, const std::string& label,
                                            const eng::SpriteManifest& sprites);
}
