#pragma once
// Home's and mode selection's content rules. Problems start with `label`; other scenes have none.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/math.h"

namespace eng {
struct SceneLoadResult;
class SpriteManifest;
}  // namespace eng

// The strip home's banner placement takes, in canvas units; nullopt without a banner. The banner
// stays up after home, so the menus reached from there keep their buttons clear of it too.
std::optional<eng::Rect> home_banner_strip();

std::vector<std::string> check_menu_scene(const eng::SceneLoadResult& scene, const std::string& label,
                                          const eng::SpriteManifest& sprites);
