#pragma once
// What the activity hub, the store and the two timed popups need from their scenes: every tile,
// item and button bound to its handler, shut tiles authored shut, coin items labelled with what
// they grant, and each popup resting off-screen, in reach when shown, covering what lies under it
// and alone on a scene where no tool is dragged.
#include <string>
#include <vector>

namespace eng {
struct SceneLoadResult;
class SpriteManifest;
}  // namespace eng

namespace menus {

std::vector<std::string> check_hub_scene(const eng::SceneLoadResult& scene, const std::string& label,
                                         const eng::SpriteManifest& sprites);

}  // namespace menus
