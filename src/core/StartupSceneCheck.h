#pragma once
// The start-up scenes' content rules (title splash, consent splash, and every cross-promotion and
// music holder wherever it is placed). Problems start with `label`; other scenes have none.
#include <string>
#include <vector>

namespace eng {
struct SceneLoadResult;
class SpriteManifest;
}  // namespace eng

std::vector<std::string> check_startup_scene(const eng::SceneLoadResult& scene, const std::string& label,
                                             const eng::SpriteManifest& sprites);
