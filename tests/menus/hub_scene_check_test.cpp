// The hub's, the store's and the popups' content rules: the real scenes pass; a broken copy is
// named precisely.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "harness/game_harness.h"
#include "menus/HubSceneCheck.h"
#include "platform/scene/engine_types.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"

namespace {

using nlohmann::json;

// Checks the content rules by breaking real scenes in memory. A case loads a scene file as JSON,
// spoils that copy through the lookup helpers, then has it read by the engine's scene loader and
// passed to the hub check, whose list of problems must match the expected text exactly. Nothing is
// written back to disk and each case parses the file anew, so cases don't affect one another.
json scene_file(const std::string& file) {
  std::ifstream in(std::string(SALON_SOURCE_DIR) + "/scenes/" + file);
  return json::parse(in);
}

// The label goes into the messages as their prefix and is separate from the document, so a changed
// scene index still reports under its file name.
std::vector<std::string> check(const json& doc, const std::string& label) {
  eng::register_engine_types();
  const auto& sprites = salon::GameHarness::built_sprites();
  auto scene = eng::read_scene_json(doc, label, eng::TypeRegistry::instance(), sprites, {});
  // A spoilt copy must still load without errors; otherwise the case would test the loader and not
  // the content rule. EXPECT is used because ASSERT can't return from a function with a result.
  EXPECT_EQ(scene.errors, std::vector<std::string>{}) << label;
  return menus::check_hub_scene(scene, label, sprites);
}

// The object entry with that name, at any depth; `parent` receives the list that holds it.
json* find_in(json& list, const std::string& name, json** parent = nullptr) {
  // Depth first, an entry before its children, so the first of several equal names wins. `parent`
  // is written only on a hit and stays untouched when the result is null.
  for (auto& o : list) {
    if (o.value("name", "") == name) {
      if (parent) *parent = &list;
      return &o;
    }
    if (o.contains("children"))
      if (json* hit = find_in(o["children"], name, parent)) return hit;
  }
  return nullptr;
}
json& object(json& doc, const std::string& name) {
  json* o = find_in(doc["objects"], name);
  // A name that is gone from the scene stops the test with an exception, so a case can't go on
  // with nothing spoilt.
  if (!o) throw std::runtime_error("no object " + name);
  return *o;
}
void remove(json& doc, const std::string& name) {
  json* list = nullptr;
  if (!find_in(doc["objects"], name, &list)) throw std::runtime_error("no object " + name);
  for (auto it = list->begin(); it != list->end(); ++it)
    if ((*it)["name"] == name) {
      // Erasing invalidates the loop's iterator, so the method has to return at once. Only the
      // first entry with the name goes, along with its children.
      list->erase(it);
      return;
    }
}
// Returns a reference into the document, so assigning through it spoils the scene. With two
// components of one type, the first is taken.
json& component(json& doc, const std::string& name, const std::string& type) {
  for (auto& c : object(doc, name)["components"])
    if (c["type"] == type) return c;
  throw std::runtime_error(name + " has no " + type);
}

struct Case {
  const char* what;
  const char* file;
  // Edits the parsed copy in place and should break one rule only, because a single message is
  // expected.
  std::function<void(json&)> spoil;
  const char* expected;
};

void run(const Case& c) {
  json doc = scene_file(c.file);
  c.spoil(doc);
  // Compares the whole list: no problem, a second problem or different wording all fail the case.
  EXPECT_EQ(check(doc, c.file), std::vector<std::string>{c.expected}) << c.what;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which
// must be the test body.
#define NEEDS_ART() \
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built"

TEST(HubSceneCheck, TheScenesHoldEverythingTheirScreensNeed) {
  NEEDS_ART();
  for (const char* file : {"05_selection.json", "14_store.json"})
    EXPECT_EQ(check(scene_file(file), file), std::vector<std::string>{}) << file;
}

TEST(HubSceneCheck, TilesMustStartShutAndCallTheirOwnHandler) {
  NEEDS_ART();
  // The rules run in both directions: Makeup with its button enabled is a problem, and so is Spa
  // with its button disabled. A lock is tried both removed and merely inactive, and each gives its
  // own message.
  const Case cases[] = {
      {"makeup authored open", "05_selection.json",
       [](json& d) { component(d, "Makeup", "SceneButton")["enabled"] = true; },
       "05_selection.json: tile 'Makeup' must start shut (its button disabled)"},
      {"girl's dress-up not tinted", "05_selection.json",
       [](json& d) { component(d, "Girl_Dressup", "Sprite")["color"] = json::array({1, 1, 1, 1}); },
       "05_selection.json: tile 'Girl_Dressup' must start tinted to look shut"},
      {"caption not tinted", "05_selection.json",
       [](json& d) { component(d, "Boy_Dressup_Text", "Sprite").erase("color"); },
       "05_selection.json: caption 'Boy_Dressup_Text' must start tinted like its tile"},
      {"boy's tile calls the girl's handler", "05_selection.json",
       [](json& d) { component(d, "Boy_Dressup", "SceneButton")["ActionUp"] = "_girl_dressup"; },
       "05_selection.json: tile 'Boy_Dressup' needs a scene button that calls _boy_dressup on 'Selection'"},
      {"camera without its lock", "05_selection.json", [](json& d) { remove(d, "Camera_Lock"); },
       "05_selection.json: the hub needs a lock image named 'Camera_Lock'"},
      {"lock hidden from the start", "05_selection.json", [](json& d) { object(d, "Makeup_Lock")["active"] = false; },
       "05_selection.json: lock 'Makeup_Lock' must start shown"},
      {"spa shut", "05_selection.json", [](json& d) { component(d, "Spa", "SceneButton")["enabled"] = false; },
       "05_selection.json: the spa tile is always open: its button must start enabled"},
      {"no way back", "05_selection.json", [](json& d) { remove(d, "Back"); },
       "05_selection.json: the hub needs a button that calls back on 'Selection'"},
  };
  for (const auto& c : cases) run(c);
}

TEST(HubSceneCheck, StoreItemsAreBoundAndLabelledWithWhatTheyGrant) {
  NEEDS_ART();
  // In the first case only the label changes: the item still grants 2500 while the text says 2000,
  // so the message quotes the granted amount.
  const Case cases[] = {
      {"2500 labelled 2000", "14_store.json",
       [](json& d) { component(d, "Coins_2500_Amount", "Text")["text"] = "2000"; },
       "14_store.json: store item 'Coins_2500' grants 2500 coins: it needs a label saying so"},
      {"no rate button", "14_store.json", [](json& d) { remove(d, "Rate"); },
       "14_store.json: the store needs a button that calls rate"},
      {"no coin burst", "14_store.json", [](json& d) { remove(d, "Coins_5000_Burst"); },
       "14_store.json: the store needs an effect named 'Coins_5000_Burst'"},
  };
  for (const auto& c : cases) run(c);
}

TEST(HubSceneCheck, PopupsRestOffScreenCoverTheSceneAndStayInReach) {
  NEEDS_ART();
  // Some cases move an object, others remove or rebind one. The last changes only the scene's
  // index to 7, which is enough to make the popup itself the problem.
  const Case cases[] = {
      {"rate popup resting on screen", "14_store.json", [](json& d) { object(d, "Rate_Popup")["pos"] = {0, 0}; },
       "14_store.json: Rate_Script on 'Rate_Popup': it must rest where it goes back to, (0.500000, 1307.500000)"},
      {"no shade", "05_selection.json", [](json& d) { remove(d, "Remove_Ads_Shade"); },
       "05_selection.json: Remove_Ads_Script on 'Remove_Ads_Popup': it needs a UI button that covers the whole "
       "view while shown, so nothing under it takes a press"},
      {"button off the edge", "14_store.json", [](json& d) { object(d, "Rate_No")["pos"] = {600, -160}; },
       "14_store.json: Rate_Script on 'Rate_Popup': button 'Rate_No' is out of reach once the popup is shown"},
      {"decline not bound", "05_selection.json", [](json& d) { component(d, "Remove_Ads_No", "UIButton")["op"] = "remove_ad"; },
       "05_selection.json: Remove_Ads_Script on 'Remove_Ads_Popup': it needs a UI button that calls no"},
      {"cue missing", "14_store.json", [](json& d) { remove(d, "PopUp_Back_Sound"); },
       "14_store.json: Rate_Script on 'Rate_Popup': the scene needs the sound cue 'PopUp_Back_Sound'"},
      {"both popups on one scene", "14_store.json",
       [](json& d) {
         json hub = scene_file("05_selection.json");
         // push_back copies the popup with its children, so it outlives the local hub document.
         // The store then holds its own popup and this one, hence "not 2".
         object(d, "Canvas")["children"].push_back(object(hub, "Remove_Ads_Popup"));
       },
       "14_store.json: one timed popup to a scene, not 2"},
      {"popup where tools are dragged", "14_store.json", [](json& d) { d["index"] = 7; },
       "14_store.json: Rate_Script on 'Rate_Popup': no popup on a scene where the player drags tools"},
  };
  for (const auto& c : cases) run(c);
}

}  // namespace
