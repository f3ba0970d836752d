#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/object.h"
#include "platform/tween/scene_tweens.h"

namespace eng {

class TypeRegistry;
class SpriteManifest;

struct SceneLoadResult {
  bool ok = false;                   // false: the file could not be used at all
  int index = -1;
  std::string name;
  std::vector<std::unique_ptr<Object>> roots;
  std::vector<SceneTweenDef> tweens;
  // Each names the file, the JSON path and the problem: "scenes/07_spa.json: /objects/3/name: ..."
  std::vector<std::string> errors;
};

// Scenes nest a dozen levels; anything past this is refused before it is parsed or walked, so a
// hostile file cannot overflow the stack.
constexpr int kMaxSceneNesting = 128;

// A scene file's JSON, or why it cannot be used (missing, malformed with the byte where it breaks,
// nested too deep); `error` starts with the file's name. A scene built on a base comes composed
// (scene_compose.h); the changes that could not be made are in `problems`.
struct SceneDocument {
  std::optional<nlohmann::json> doc;
  std::string error;
  std::vector<std::string> problems;
  std::vector<std::filesystem::path> sources;  // the file, then the bases it was composed from
};
SceneDocument read_scene_document(const std::filesystem::path& file);

// Builds a scene's objects from its JSON without running any hooks. `kept` are the objects that
// survive scene loads; references may point at them.
SceneLoadResult read_scene_file(const std::filesystem::path& file, const TypeRegistry& types,
                                const SpriteManifest& sprites,
                                const std::vector<std::unique_ptr<Object>>& kept);
SceneLoadResult read_scene_json(const nlohmann::json& doc, const std::string& file_label, const TypeRegistry& types,
                                const SpriteManifest& sprites,
                                const std::vector<std::unique_ptr<Object>>& kept);

// Expands generator entries into plain object entries (exposed for the validator and tests).
// Errors are appended with their JSON path.
nlohmann::json expand_generator(const nlohmann::json& gen, const std::string& path, std::vector<std::string>& errors);

}  // namespace eng
