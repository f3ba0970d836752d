// The start-up scenes' content rules: the real scenes pass; a broken copy is named precisely.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/StartupSceneCheck.h"
#include "harness/game_harness.h"
#include "platform/scene/engine_types.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"

namespace {

nlohmann::json scene_file(const std::string& file) {
  std::ifstream in(std::string(SALON_SOURCE_DIR) + "/scenes/" + file);
  return nlohmann::json::parse(in);
}

std::vector<std::string> check(const nlohmann::json& doc, const std::string& label) {
  eng::register_engine_types();
  const auto& sprites = salon::GameHarness::built_sprites();
  auto scene = eng::read_scene_json(doc, label, eng::TypeRegistry::instance(), sprites, {});
  for (auto& e : scene.errors) ADD_FAILURE() << e;
  return check_startup_scene(scene, label, sprites);
}

// The object of that name anywhere in the tree.
nlohmann::json& object_named(nlohmann::json& list, const std::string& name) {
  for (auto& o : list) {
    if (o.value("name", "") == name) return o;
    if (o.contains("children"))
      try {
        return object_named(o["children"], name);
      } catch (const std::out_of_range&) {
      }
  }
  throw std::out_of_range("no " + name);
}

void erase_named(nlohmann::json& list, const std::string& name) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it).value("name", "") == name) {
      list.erase(it);
      return;
    }
    if (it->contains("children")) erase_named((*it)["children"], name);
  }
}

TEST(StartupSceneCheck, TheScenesHoldWhatTheStartUpNeeds) {
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  for (const char* file : {"00_title.json", "01_consent.json", "02_home.json", "04_mode_selection.json"})
    EXPECT_EQ(check(scene_file(file), file), std::vector<std::string>{}) << file;
}

TEST(StartupSceneCheck, BrokenCopiesAreNamed) {
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  struct Case {
    const char* file;
    std::function<void(nlohmann::json&)> spoil;
    const char* expected;
  };
  const Case cases[] = {
      {"04_mode_selection.json", [](nlohmann::json& d) { object_named(d["objects"], "Cross_Promo_Holder")["components"][0]["interval"] = 0; },
       "04_mode_selection.json: CPShow on 'Cross_Promo_Holder' has interval 0; it must be at least 1 (it is treated as 1)"},
      {"00_title.json", [](nlohmann::json& d) { erase_named(d["objects"], "VantorAds"); },
       "00_title.json: the title splash holds the ad facade: it needs a 'VantorAds' object"},
      {"00_title.json", [](nlohmann::json& d) { erase_named(d["objects"], "Sound"); },
       "00_title.json: the title splash needs a 'Sound' object with an audio source"},
      {"01_consent.json", [](nlohmann::json& d) { object_named(d["objects"], "Accept_Button")["components"][1]["op"] = "Policy"; },
       "01_consent.json: the privacy notice needs a button calling Accept"},
      {"01_consent.json", [](nlohmann::json& d) { object_named(d["objects"], "Splash")["components"][0]["url"] = "http://example.com/privacy"; },
       "01_consent.json: SplashManager.url 'http://example.com/privacy' is not an https address"},
      {"01_consent.json", [](nlohmann::json& d) { object_named(d["objects"], "Loading1")["components"].erase(1); },
       "01_consent.json: the consent splash needs 'Loading1' with a BlinkAnimation"},
      {"02_home.json",
       [](nlohmann::json& d) {
         auto holder = object_named(d["objects"], "BackGround_Sound");
         erase_named(d["objects"], "BackGround_Sound");
         object_named(d["objects"], "Menu")["children"] = nlohmann::json::array({holder});
       },
       "02_home.json: BgSoundScript on 'BackGround_Sound' must be on a root object: only whole trees are kept across loads"},
  };
  for (const auto& c : cases) {
    nlohmann::json doc = scene_file(c.file);
    c.spoil(doc);
    EXPECT_EQ(check(doc, c.file), std::vector<std::string>{c.expected}) << c.expected;
  }
}

}  // namespace
