#pragma once
// A scene file as JSON for content-check tests: read one from scenes/, find an object in it by
// name at any depth, spoil it, and run a scene check over the built result.
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness/game_harness.h"
#include "platform/scene/engine_types.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"

namespace test {

inline nlohmann::json scene_json(const std::string& file) {
  std::ifstream in(std::string(SALON_SOURCE_DIR) + "/scenes/" + file);
  return nlohmann::json::parse(in);
}

inline nlohmann::json* find_named(nlohmann::json& list, const std::string& name) {
  for (auto& o : list) {
    if (o.value("name", "") == name) return &o;
    if (o.contains("children"))
      if (auto* hit = find_named(o["children"], name)) return hit;
  }
  return nullptr;
}

inline nlohmann::json& object_named(nlohmann::json& doc, const std::string& name) {
  if (auto* o = find_named(doc["objects"], name)) return *o;
  throw std::out_of_range("no object " + name);
}

// The check's problems for the document; problems the reader itself finds fail the test.
inline std::vector<std::string> run_check(const eng::SceneCheck& check, const nlohmann::json& doc, const std::string& label) {
  eng::register_engine_types();
  const auto& sprites = salon::GameHarness::built_sprites();
  auto scene = eng::read_scene_json(doc, label, eng::TypeRegistry::instance(), sprites, {});
  for (const auto& e : scene.errors) ADD_FAILURE() << e;
  return check(scene, label, sprites);
}

}  // namespace test
