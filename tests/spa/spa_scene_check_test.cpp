// The spa scene's own content check: the real scene passes; a broken copy is named precisely.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "harness/game_harness.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "spa/SpaSceneCheck.h"

namespace {

// The spa scene's JSON is passed through the real loader and then the content check, first as it
// stands and then with one thing spoiled at a time. The file is parsed anew on each call, so one
// case's damage can't reach the next.
nlohmann::json spa_scene() {
  std::ifstream in(std::string(SALON_SOURCE_DIR) + "/scenes/07_spa.json");
  return nlohmann::json::parse(in);
}

std::vector<std::string> check(const nlohmann::json& doc) {
  const auto& sprites = salon::GameHarness::built_sprites();
  auto scene = eng::read_scene_json(doc, "07_spa.json", eng::TypeRegistry::instance(), sprites, {});
  return spa::check_spa_scene(scene, "07_spa.json", sprites);
}

// The reference points into doc, so a change made through it alters the document that is checked.
// A name that isn't found throws, so a case can't pass without having spoiled anything.
nlohmann::json& object_named(nlohmann::json& doc, const std::string& name) {
  for (auto& o : doc["objects"])
    if (o["name"] == name) return o;
  throw std::runtime_error("no " + name);
}

TEST(SpaSceneCheck, TheSceneHoldsEverythingTheTreatmentNeeds) {
  // The loader and the check both take the built sprites, so without them the test is skipped and
  // not failed.
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  EXPECT_EQ(check(spa_scene()), std::vector<std::string>{});
}

TEST(SpaSceneCheck, TooFewPiecesAndAMissingObjectAreNamed) {
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  struct Case { const char* what; void (*spoil)(nlohmann::json&); const char* expected; };
  // The lambdas capture nothing, which lets them convert to the plain function pointers in Case.
  const Case cases[] = {
      {"few soap pieces",
       [](nlohmann::json& d) { object_named(d, "Soap_Collider")["children"][0]["generate"]["step"] = 0.2; },
       "07_spa.json: 'Soap_Collider' holds 126 pieces tagged \"soap\"; its step needs 220"},
      {"no steamer rectangle",
       [](nlohmann::json& d) {
         // Erasing invalidates the iterator, so the loop leaves at once.
         auto& objs = d["objects"];
         for (auto it = objs.begin(); it != objs.end(); ++it)
           if ((*it)["name"] == "Steamer_Rect") { objs.erase(it); break; }
       },
       "07_spa.json: the spa needs an object named 'Steamer_Rect'"},
      {"clock without its completion",
       [](nlohmann::json& d) {
         // The tween itself stays, so the complaint must be about its missing call.
         for (auto& t : d["tweens"])
           if (t["id"] == "clock_anim") t.erase("on_complete");
       },
       "07_spa.json: scene tween 'clock_anim' must call clock_complete when it has run"},
  };
  for (const auto& c : cases) {
    nlohmann::json doc = spa_scene();
    c.spoil(doc);
    // Comparing the whole list also rules out follow-on complaints: one fault, one message.
    EXPECT_EQ(check(doc), std::vector<std::string>{c.expected}) << c.what;
  }
}

}  // namespace
