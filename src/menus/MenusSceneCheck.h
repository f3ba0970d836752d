#pragma once
// Home's and mode selection's content rules. Problems start with `label`; other scenes have none.
#include <string>
#include <vector>

namespace eng {
struct SceneLoadResult;
class SpriteManifest;
}  // namespace eng

std::vector<std::string> check_menu_scene(const eng::SceneLoadResult& scene, const std::string& label,
                                          const eng::SpriteManifest& sprites);
