// Home's banner stays up on every later screen: the scene check refuses a button, a price or a
// character's feet under its strip, and a category's item that its framing does not show whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/BannerClear.h"
#include "harness/game_harness.h"
#include "platform/scene/engine_types.h"
#include "platform/scene/registry.h"
#include "platform/scene/validator.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json scene_file(const std::string& file) {
  std::ifstream in(std::string(SALON_SOURCE_DIR) + "/scenes/" + file);
  return json::parse(in);
}

json* find_in(json& list, const std::string& name) {
  for (auto& o : list) {
    if (o.value("name", "") == name) return &o;
    if (o.contains("children"))
      if (json* hit = find_in(o["children"], name)) return hit;
  }
  return nullptr;
}
json& object(json& doc, const std::string& name) {
  json* o = find_in(doc["objects"], name);
  if (!o) throw std::runtime_error("no object " + name);
  return *o;
}
json& component(json& doc, const std::string& name, const std::string& type) {
  for (auto& c : object(doc, name)["components"])
    if (c["type"] == type) return c;
  throw std::runtime_error(name + " has no " + type);
}

// Every registered rule over the scene, with problems labelled by the file's own name.
std::vector<std::string> check(const json& doc, const std::string& file) {
  eng::register_engine_types();
  // one folder per process: ctest runs the cases side by side, and each removes its folder
  fs::path dir = fs::temp_directory_path() / ("banner_clear_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // the whole folder, since a composed scene names the scene it is built on
  fs::copy(fs::path(SALON_SOURCE_DIR) / "scenes", dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::path path = dir / file;
  std::ofstream(path) << doc.dump();
  auto report = eng::validate_scene_file(path, eng::TypeRegistry::instance(), salon::GameHarness::built_sprites());
  fs::remove_all(dir);
  for (std::string& p : report.problems)
    if (p.rfind(path.string(), 0) == 0) p = file + p.substr(path.string().size());
  return report.problems;
}

struct Case {
  const char* what;
  const char* file;
  std::function<void(json&)> spoil;
  std::vector<std::string> expected;
};

// Each case's scene, spoiled as the case says, gives exactly the case's problems.
template <std::size_t N>
void expect_each(const Case (&cases)[N]) {
  for (const auto& c : cases) {
    json doc = scene_file(c.file);
    c.spoil(doc);
    EXPECT_EQ(check(doc, c.file), c.expected) << c.what;
  }
}

#define NEEDS_ART_AND_BANNER()                                                                          \
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";          \
  if (!banner::strip()) GTEST_SKIP() << "home shows no banner"

TEST(BannerClear, EveryScreenAfterHomeLeavesTheStripFree) {
  NEEDS_ART_AND_BANNER();
  for (const char* file : {"05_selection.json", "06_level_selection.json", "09_free_dressup.json", "10_boy_dressup.json",
                           "12_level_dressup.json", "13_screenshot.json", "14_store.json"})
    EXPECT_EQ(check(scene_file(file), file), std::vector<std::string>{}) << file;
}

TEST(BannerClear, ButtonsAndPricesUnderTheStripAreRefused) {
  NEEDS_ART_AND_BANNER();
  const Case cases[] = {
      {"a scene button in the world", "05_selection.json", [](json& d) { object(d, "Back")["pos"] = {0.5, -2.95, -3}; },
       {"05_selection.json: selection's button 'Back' lies under the banner strip"}},
      {"a UI button", "14_store.json", [](json& d) { object(d, "Remove_Ads")["pos"] = {-1.6, -2.1, -2}; },
       {"14_store.json: store's button 'Remove_Ads' lies under the banner strip"}},
      // The price hangs below its card: the card is clear, the price is not.
      {"a price", "06_level_selection.json", [](json& d) { object(d, "Level18_Price_Tag")["pos"] = {0, -106}; },
       {"06_level_selection.json: level_selection's text 'Level18_Price' lies under the banner strip"}},
      {"the bottom row where it used to be", "06_level_selection.json",
       [](json& d) { object(d, "Level18")["pos"] = {0, -274}; },
       {"06_level_selection.json: level_selection's button 'Level18' lies under the banner strip",
        "06_level_selection.json: level_selection's button 'Level18_Lock_Button' lies under the banner strip",
        "06_level_selection.json: level_selection's text 'Level18_Price' lies under the banner strip"}},
      {"a label on a stage built on the studio", "12_level_dressup.json",
       [](json& d) {
         for (auto& change : d["changes"])
           if (change.contains("add") && change["add"].is_object() && change["add"].value("name", "") == "Bar")
             change["add"]["pos"] = {0, -330};
       },
       {"12_level_dressup.json: level_dressup's text 'Bar_Text' lies under the banner strip"}},
  };
  expect_each(cases);
}

// A button is whole inside the view or wholly beyond it, waiting to slide in; on every screen,
// home and those before it too.
TEST(BannerClear, ButtonsCutByTheViewsEdgeAreRefused) {
  NEEDS_ART_AND_BANNER();
  auto add_change = [](json& d, const std::string& name, json set) {
    d["changes"].push_back({{"edit", name}, {"set", std::move(set)}});
  };
  const Case cases[] = {
      // the match stage's home once stood half above the top edge
      {"a scene button over the top edge", "12_level_dressup.json",
       [&](json& d) { add_change(d, "Next_Place/Home", {{"pos", {-1.35, 3.0, -3}}}); },
       {"12_level_dressup.json: level_dressup's button 'Home' is cut by the view's edge"}},
      {"a button waiting wholly beyond the edge", "12_level_dressup.json",
       [&](json& d) { add_change(d, "Next_Place/Next_Button", {{"pos", {9.5, 2.34, -3}}}); }, {}},
      // the card is pinned by its corner; its press area once sat half a card off, over the edge
      {"a UI button's press area off its sprite", "11_level_makeup.json",
       [](json& d) {
         std::function<void(json&)> drop = [&](json& j) {
           if (j.is_object() && j.value("op", "") == "match_popup_btn") j.erase("offset");
           if (j.is_structured())
             for (auto& v : j) drop(v);
         };
         drop(d);
       },
       {"11_level_makeup.json: level_makeup's button 'Match_PopUp' is cut by the view's edge"}},
      {"a screen before home", "01_consent.json", [](json& d) { object(d, "Accept_Button")["pos"] = {600, -200}; },
       {"01_consent.json: consent's button 'Accept_Button' is cut by the view's edge"}},
  };
  expect_each(cases);
}

TEST(BannerClear, HomeKeepsItsOwnRuleAndScenesBeforeItHaveNone) {
  NEEDS_ART_AND_BANNER();
  json doc = scene_file("01_consent.json");
  for (auto& o : doc["objects"]) o["pos"] = {0, -3.3, 0};
  for (const std::string& p : check(doc, "01_consent.json")) EXPECT_EQ(p.find("banner"), std::string::npos) << p;
}

TEST(BannerClear, FramedItemsShowWholeAndFeetStayAboveTheStrip) {
  NEEDS_ART_AND_BANNER();
  const Case cases[] = {
      {"a long dress worn too low", "09_free_dressup.json",
       [](json& d) { component(d, "Dressup", "Free_Dressup_Script")["dress_pos"][2] = {0, -0.8}; },
       {"09_free_dressup.json: Girl's 'dress-3' lies under the banner strip in the whole framing"}},
      {"hair worn past the view's edge", "09_free_dressup.json",
       [](json& d) { component(d, "Dressup", "Free_Dressup_Script")["hair_pos"][0] = {0, 5}; },
       {"09_free_dressup.json: Girl's 'hair-1' runs off the view's edge in the hair framing"}},
      // The boy's shoes framing shows his feet as the girl's does.
      {"the boy's shoes sunk", "10_boy_dressup.json", [](json& d) { object(d, "Shoes")["pos"] = {0, -0.6}; },
       {"10_boy_dressup.json: Boy's 'sneakers-1' (and 5 more) lies under the banner strip in the pent and shoes framing",
        "10_boy_dressup.json: Boy's feet in 'sneakers-1' (and 5 more) lie under the banner strip in the pent and shoes framing"}},
      {"the photo's girl set low", "13_screenshot.json", [](json& d) { object(d, "Girl")["pos"] = {-0.1, -2.9, 0}; },
       {"13_screenshot.json: Girl's feet in 'shoes-1' (and 7 more) lie under the banner strip as the scene stands it"}},
  };
  expect_each(cases);
}

}  // namespace
