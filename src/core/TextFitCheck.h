#pragma once
// Every label's words fit where they stand in every language the game has tables for.
#include <string>
#include <vector>

namespace eng {
struct SceneLoadResult;
class SpriteManifest;
}  // namespace eng

std::vector<std::string> check_text_fit(const eng::SceneLoadResult& scene, const std::string& label,
                                        const eng::SpriteManifest& sprites);
