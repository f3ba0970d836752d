#pragma once
// A scene written as another scene plus what differs: {"base": "08_free_makeup.json", "changes":
// [...]} (docs/scene-format.md). Composing happens on the JSON, before any object is built, so
// the loader, the scene check and the screens' own checks all see the one composed scene.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// Reads a base scene's document by its file name (which may itself be composed); nullopt with a
// message in `error`, naming the file, when it cannot be read.
using BaseReader = std::function<std::optional<nlohmann::json>(const std::string& base, std::string& error)>;

// Bases of bases are followed this deep; a longer chain is taken for a loop.
constexpr int kMaxSceneBaseDepth = 8;

// The composed document of `doc` when it names a base that can be read, else nullopt (with the
// reason in `problems` when there is a base). A change that cannot be made is skipped and reported
// in `problems` ("LABEL: /changes/3/remove: no object 'Back' in the base scene"); the rest still
// apply, so a run loads what it can.
std::optional<nlohmann::json> compose_scene(const nlohmann::json& doc, const std::string& label, const BaseReader& read_base,
                                            std::vector<std::string>& problems);

}  // namespace eng
