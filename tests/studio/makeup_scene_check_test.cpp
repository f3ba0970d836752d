// The makeup studio's content rules: the real scene passes; each spoilt copy is named precisely.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "harness/game_harness.h"
#include "platform/scene/engine_types.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "studio/MakeupSceneCheck.h"

namespace {

// Read anew for each caller, so one case's damage can't reach the next.
nlohmann::json makeup_scene() {
  std::ifstream in(std::string(SALON_SOURCE_DIR) + "/scenes/08_free_makeup.json");
  return nlohmann::json::parse(in);
}

// Loads the document and returns only what the makeup check finds. The engine types are registered
// first because the reader looks components up in the registry. Loading errors count as test
// failures of their own, so a spoilt copy must still be a scene that loads. The label '08.json'
// comes back at the front of the expected messages.
std::vector<std::string> check(const nlohmann::json& doc) {
  eng::register_engine_types();
  const auto& sprites = salon::GameHarness::built_sprites();
  auto scene = eng::read_scene_json(doc, "08.json", eng::TypeRegistry::instance(), sprites, {});
  for (auto& e : scene.errors) ADD_FAILURE() << e;
  return studio::check_makeup_scene(scene, "08.json", sprites);
}

// Searches depth first: an object is compared before its children, and its children before its
// next sibling. The first object of the name is returned as a pointer into the document, or null
// if there is none.
nlohmann::json* find(nlohmann::json& list, const std::string& name) {
  for (auto& o : list) {
    if (o.contains("name") && o["name"] == name) return &o;
    if (o.contains("children"))
      if (auto* f = find(o["children"], name)) return f;
  }
  return nullptr;
}
// Throws when the name is missing, so a renamed scene object shows up as an error in the test
// instead of as a case that spoils nothing.
nlohmann::json& named(nlohmann::json& doc, const std::string& name) {
  auto* o = find(doc["objects"], name);
  if (!o) throw std::runtime_error("no " + name);
  return *o;
}
// Relies on the studio script being the first component of 'Makeup' in the scene file. A component
// put before it would send the changes below to the wrong place.
nlohmann::json& script(nlohmann::json& doc) { return named(doc, "Makeup")["components"][0]; }

TEST(MakeupSceneCheck, TheSceneHoldsEverythingTheStudioNeeds) {
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  EXPECT_EQ(check(makeup_scene()), std::vector<std::string>{});
}

TEST(MakeupSceneCheck, EachBrokenRuleIsNamed) {
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  struct Case {
    const char* what;
    // Changes the document in place before it is loaded and checked.
    std::function<void(nlohmann::json&)> spoil;
    const char* expected;
  };
  // The changes go by position: in the item objects, component 0 carries the icon sprite and
  // component 1 the button's op. Giving a lens item the icon 'lock' makes the check look for
  // 'eye-lens-lock', which no lens sprite is called. Erasing the tenth lipstick look leaves 9 for
  // 10 lipsticks. The overlay case keeps a valid op but one of another category, so the check must
  // compare the exact op, not just its presence.
  const Case cases[] = {
      {"short look list",
       [](nlohmann::json& d) { script(d)["lipstick_object"].erase(9); },
       "08.json: Free_Makeup_Script.lipstick_object holds 9 looks for 10 lipsticks: each lipstick needs the tool's "
       "look at its index"},
      {"too few blush pieces",
       [](nlohmann::json& d) { named(d, "Blushon_Collider")["children"].erase(1); },
       "08.json: 'Blushon_Collider' holds 47 pieces tagged \"blushon\"; its category needs 60"},
      {"an icon with no face sprite",
       [](nlohmann::json& d) { named(d, "Lens_Panel_Item2")["components"][0]["sprite"] = "studio/makeup/lock"; },
       "08.json: item 'Lens_Panel_Item2' of 'Lens_Panel': no sprite of Free_Makeup_Script.lens is named 'eye-lens-lock'"},
      {"a locked item without its overlay",
       [](nlohmann::json& d) { named(d, "EyeLash_Panel_Item8").erase("children"); },
       "08.json: item 'EyeLash_Panel_Item8' of 'EyeLash_Panel' starts locked but its first child is no lock overlay "
       "bound to ShowRewardedVideo4"},
      {"an overlay asking for another category's video",
       [](nlohmann::json& d) { named(d, "Blushon_Panel_Item7_Lock")["components"][1]["op"] = "ShowRewardedVideo"; },
       "08.json: item 'Blushon_Panel_Item7' of 'Blushon_Panel' starts locked but its first child is no lock overlay "
       "bound to ShowRewardedVideo6"},
      {"an item bound to another category",
       [](nlohmann::json& d) { named(d, "EyeShade_Panel_Item1")["components"][1]["op"] = "lens_panel_work"; },
       "08.json: item 'EyeShade_Panel_Item1' of 'EyeShade_Panel' needs a UI button bound to eyeshade_panel_work"},
      {"no panel", [](nlohmann::json& d) { script(d).erase("eyebrow_panel"); },
       "08.json: Free_Makeup_Script.eyebrow_panel is not set"},
      {"no default brows", [](nlohmann::json& d) { named(d, "Character_Eye_Brow")["name"] = "Brows"; },
       "08.json: the makeup studio needs an object named 'Character_Eye_Brow'"},
      {"a face layer drawn on a canvas of its own",
       [](nlohmann::json& d) { script(d)["lens"][3] = "studio/makeup/lock"; },
       "08.json: face layer 'studio/makeup/lock' is not drawn on the girl's canvas (440 x 700, the pivot of "
       "'spa/girl_face')"},
      {"a lipstick tool without its first child", [](nlohmann::json& d) { named(d, "Lipstick").erase("children"); },
       "08.json: 'Lipstick' needs a first child that takes the tool's look"},
  };
  for (const auto& c : cases) {
    // Adds the case's description to any failure below, including the loading errors reported
    // inside check.
    SCOPED_TRACE(c.what);
    nlohmann::json doc = makeup_scene();
    c.spoil(doc);
    auto problems = check(doc);
    // The whole message must match, unlike a search for a part of it, so a change of wording in
    // the check needs the same change here. Further problems are allowed, since one change can
    // break several rules: replacing a lens sprite, for example, can also leave an item without
    // its face sprite.
    EXPECT_NE(std::find(problems.begin(), problems.end(), c.expected), problems.end())
        << "got:\n" << testing::PrintToString(problems);
  }
}

}  // namespace
