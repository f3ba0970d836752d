// The start-up scenes' content rules: the real scenes pass; a broken copy is named precisely.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/StartupSceneCheck.h"
#include "helpers/scene_json.h"

namespace {

using test::object_named;

// Goes through the shared helper, which also fails the test for errors the scene reader itself
// reports.
std::vector<std::string> check(const nlohmann::json& doc, const std::string& label) {
  return test::run_check(check_startup_scene, doc, label);
}
nlohmann::json scene_file(const std::string& file) { return test::scene_json(file); }

// Removes the object of that name, wherever it is.
void erase_named(nlohmann::json& list, const std::string& name) {
  // Depth first. A match goes with its whole subtree, and the return is needed because erase
  // invalidates the iterator. It ends only the list that held the match: after a hit among some
  // children the outer loop goes on to the next siblings.
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it).value("name", "") == name) {
      list.erase(it);
      return;
    }
    if (it->contains("children")) erase_named((*it)["children"], name);
  }
}

TEST(StartupSceneCheck, TheScenesHoldWhatTheStartUpNeeds) {
  // An empty manifest means the assets were not built, which is a reason to skip and not a
  // failure.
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
      {"04_mode_selection.json", [](nlohmann::json& d) { object_named(d, "Cross_Promo_Holder")["components"][0]["interval"] = 0; },
       "04_mode_selection.json: CPShow on 'Cross_Promo_Holder' has interval 0; it must be at least 1 (it is treated as 1)"},
      {"00_title.json", [](nlohmann::json& d) { erase_named(d["objects"], "VantorAds"); },
       "00_title.json: the title splash holds the ad facade: it needs a 'VantorAds' object"},
      {"00_title.json", [](nlohmann::json& d) { erase_named(d["objects"], "Sound"); },
       "00_title.json: the title splash needs a 'Sound' object with an audio source"},
      {"01_consent.json", [](nlohmann::json& d) { object_named(d, "Accept_Button")["components"][1]["op"] = "Policy"; },
       "01_consent.json: the privacy notice needs a button calling Accept"},
      {"01_consent.json", [](nlohmann::json& d) { object_named(d, "Splash")["components"][0]["url"] = "http://example.com/privacy"; },
       "01_consent.json: SplashManager.url 'http://example.com/privacy' is not an https address"},
      {"01_consent.json", [](nlohmann::json& d) { object_named(d, "Loading1")["components"].erase(1); },
       "01_consent.json: the consent splash needs 'Loading1' with a BlinkAnimation"},
      {"02_home.json",
       [](nlohmann::json& d) {
         // Taken by value, because a reference into the document would dangle once the next line
         // erases the object.
         auto holder = object_named(d, "BackGround_Sound");
         erase_named(d["objects"], "BackGround_Sound");
         // Puts the copy back one level down, so the object still exists but is no longer a root.
         // json::array spells out a list of one element, and it replaces any children Menu had.
         object_named(d, "Menu")["children"] = nlohmann::json::array({holder});
       },
       "02_home.json: BgSoundScript on 'BackGround_Sound' must be on a root object: only whole trees are kept across loads"},
  };
  for (const auto& c : cases) {
    // Parsed anew for each case, so one spoilt document cannot affect the next.
    nlohmann::json doc = scene_file(c.file);
    c.spoil(doc);
    // Compares the whole list: the spoiling must give exactly this one problem, with no follow-up
    // messages.
    EXPECT_EQ(check(doc, c.file), std::vector<std::string>{c.expected}) << c.expected;
  }
}

}  // namespace
