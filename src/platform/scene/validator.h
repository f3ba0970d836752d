#pragma once
// Checks scene files against the registered component types and the sprite manifest, so that an
// authoring error (unknown component or field, dangling reference, unknown sprite or operation,
// a repeated object name) is found before the game runs into it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class TypeRegistry;
class SpriteManifest;
struct SceneLoadResult;

// A screen's own content rules (enough pieces, the objects its controller looks up); returns
// problems, each starting with `label`. Registered by the game at start-up.
using SceneCheck = std::function<std::vector<std::string>(const SceneLoadResult& scene, const std::string& label,
                                                          const SpriteManifest& sprites)>;
#ifdef __EMSCRIPTEN__
// The browser never validates a scene folder (the desktop's `salon validate` does): the checks
// are left out of the page's code, which every player downloads before the first frame.
template <class Check>
inline void register_scene_check(Check&&) {}
#else
void register_scene_check(SceneCheck check);
#endif

struct ValidationReport {
  int files = 0;
  // Each names the file, where in it (a JSON path or an object path) and what is wrong.
  std::vector<std::string> problems;
  bool ok() const { return problems.empty(); }
};

// The build index a scene file's name carries ("07_spa.json" -> 7), or nullopt.
std::optional<int> scene_file_index(const std::filesystem::path& file);
// The scene files of a folder (*.json), sorted by name.
std::vector<std::filesystem::path> scene_files(const std::filesystem::path& dir);

ValidationReport validate_scene_file(const std::filesystem::path& file, const TypeRegistry& types,
                                     const SpriteManifest& sprites);
// Every scene file of the folder, plus the folder-wide rules (one file per build index).
ValidationReport validate_scene_dir(const std::filesystem::path& dir, const TypeRegistry& types,
                                    const SpriteManifest& sprites);

// The first scene file of the folder that sets a sprite, or nullopt: a run without a sprite
// manifest can go on only when no scene needs one.
std::optional<std::filesystem::path> first_scene_using_sprites(const std::filesystem::path& dir,
                                                               const TypeRegistry& types);

}  // namespace eng
