// The level map: its price reading, its scene check on broken copies of the real scene, a level
// that cannot be sold at run time, and the coins of a rewarded video watched, skipped or failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/VantorAds.h"
#include "harness/game_harness.h"
#include "match/Level_Selection_Script.h"
#include "match/MatchSceneCheck.h"
#include "platform/adsdk/profile.h"
#include "platform/scene/engine_types.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"

namespace {

// Serves both as the file to open under scenes and as the label given to the reader and the check.
// The expected messages below begin with this same text, so a renamed scene file means changing
// them too.
const std::string kMapFile = "06_level_selection.json";

// Parses the file afresh on each call, so a caller may spoil the returned document without
// touching the file or another test's copy.
nlohmann::json map_scene() {
  std::ifstream in(std::string(SALON_SOURCE_DIR) + "/scenes/" + kMapFile);
  return nlohmann::json::parse(in);
}

// Every object entry of the document, depth first.
template <class F>
void each_object(nlohmann::json& list, F&& fn) {
  // The callback gets an entry before its children are looked up, so whatever it changes under
  // "children" is what the descent then walks. An entry without that key is a leaf.
  for (auto& o : list) {
    fn(o);
    if (o.contains("children")) each_object(o["children"], fn);
  }
}

// Returns a reference into the document itself, so assigning through it edits the scene. It stays
// usable only while the lists holding the object are not resized or replaced.
nlohmann::json& object_named(nlohmann::json& doc, const std::string& name) {
  nlohmann::json* found = nullptr;
  each_object(doc["objects"], [&](nlohmann::json& o) {
    // The walk cannot stop early, so the null test keeps the first match in depth-first order when
    // a name occurs twice.
    if (!found && o["name"] == name) found = &o;
  });
  // Throwing makes a test fail loudly when the scene no longer has the object it wants to spoil,
  // where a silent miss would leave the copy intact.
  if (!found) throw std::runtime_error("no " + name);
  return *found;
}

std::vector<std::string> check(const nlohmann::json& doc) {
  // The reader looks component types up in the registry, so they must be registered before the
  // document is read.
  eng::register_engine_types();
  const auto& sprites = salon::GameHarness::built_sprites();
  auto scene = eng::read_scene_json(doc, kMapFile, eng::TypeRegistry::instance(), sprites, {});
  // Only the map check's own problems are returned; the reader's errors stay in the scene and are
  // not part of the result.
  return match::check_level_map(scene, kMapFile, sprites);
}

bool art_built() { return !salon::GameHarness::built_sprites().sprites().empty(); }

TEST(LevelPrice, OnlyAWholeNumberOfCoinsOfZeroOrMoreIsAPrice) {
  struct Case { const char* text; std::optional<int> price; };
  // Surrounding blanks and one leading plus are accepted, blanks inside the number are not.
  // 2147483647 is the largest 32-bit int, while 99999999999 is all digits but does not fit and so
  // is no price.
  const Case cases[] = {
      {"300", 300}, {" 450 ", 450}, {"+20", 20}, {"0", 0}, {"2147483647", 2147483647},
      {"-5", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt}, {"12a", std::nullopt},
      {"1 000", std::nullopt}, {"3.5", std::nullopt}, {"99999999999", std::nullopt}, {"--1", std::nullopt},
  };
  // Comparing optionals keeps a price of 0, which is valid, apart from no price at all.
  for (const auto& c : cases) EXPECT_EQ(Level_Selection_Script::read_price(c.text), c.price) << "'" << c.text << "'";
}

TEST(LevelPrice, LevelNumbersAreTheButtonsNames) {
  // Both ends of the range 1 to 20 are tried here. Zero is the answer for every other name,
  // including one with a leading zero, a lower-case first letter or a suffix such as "_Lock".
  EXPECT_EQ(Level_Selection_Script::level_number("Level1"), 1);
  EXPECT_EQ(Level_Selection_Script::level_number("Level20"), 20);
  for (const char* n : {"Level0", "Level21", "Level07", "level3", "Level", "Level3_Lock", ""})
    EXPECT_EQ(Level_Selection_Script::level_number(n), 0) << n;
}

TEST(LevelMapSceneCheck, TheSceneIsClean) {
  if (!art_built()) GTEST_SKIP() << "art not built";
  EXPECT_EQ(check(map_scene()), std::vector<std::string>{});
}

TEST(LevelMapSceneCheck, BrokenCopiesAreNamedWithTheObjectsPath) {
  if (!art_built()) GTEST_SKIP() << "art not built";
  struct Case { const char* what; void (*spoil)(nlohmann::json&); const char* expected; };
  // Components are addressed by position: on these objects index 0 holds the text or image, and
  // index 1 on Level3 holds the button. Reordering them in the scene would make a spoiler write
  // its key into the wrong component.
  const Case cases[] = {
      {"negative price", [](nlohmann::json& d) { object_named(d, "Level8_Price")["components"][0]["text"] = "-40"; },
       "06_level_selection.json: level Level8: the price '-40' at 'Canvas/Level8/Level8_Lock/Level8_Price_Tag/Level8_Price' "
       "is not a whole number of coins of 0 or more"},
      {"unreadable price", [](nlohmann::json& d) { object_named(d, "Level12_Price")["components"][0]["text"] = "free"; },
       "06_level_selection.json: level Level12: the price 'free' at "
       "'Canvas/Level12/Level12_Lock/Level12_Price_Tag/Level12_Price' is not a whole number of coins of 0 or more"},
      {"preview without an image",
       [](nlohmann::json& d) { object_named(d, "Level4_Lips")["components"][0]["sprite"] = nullptr; },
       "06_level_selection.json: level Level4: the preview image 'Canvas/Level4/Level4_Preview/Level4_Face/Level4_Lips' "
       "(lips) has no image"},
      {"star without an image",
       [](nlohmann::json& d) { object_named(d, "Level15_Star_Show")["components"][0]["sprite"] = nullptr; },
       "06_level_selection.json: star 'Canvas/Level15/Level15_Label/Level15_Star_Show' has no image"},
      {"star missing", [](nlohmann::json& d) { object_named(d, "Level2_Star_Show")["name"] = "Level2_Star"; },
       "06_level_selection.json: the star image 'Level2_Star_Show' is missing"},
      {"first levels locked", [](nlohmann::json& d) { object_named(d, "Level3")["components"][1]["enabled"] = false; },
       "06_level_selection.json: level Level3 must be open from the start: its button enabled, no lock shown"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps one fault from showing up in the next case's problems.
    nlohmann::json doc = map_scene();
    c.spoil(doc);
    auto problems = check(doc);
    // The expected message only has to be among the problems, so a fault that also upsets another
    // rule still passes.
    EXPECT_NE(std::find(problems.begin(), problems.end(), c.expected), problems.end())
        << c.what << "; got:\n" << testing::PrintToString(problems);
  }
}

// The map's check reads the stages beside it: an item a level needs that no panel offers is named.
TEST(LevelMapSceneCheck, ALevelWhoseItemNoPanelOffersCannotBeWon) {
  if (!art_built()) GTEST_SKIP() << "art not built";
  eng::register_engine_types();
  // The process id keeps test processes running at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("salon_map_panels" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The stages as composed from their studios, the dress panel's items written out.
  for (const char* f : {"06_level_selection.json", "11_level_makeup.json", "12_level_dressup.json"}) {
    nlohmann::json doc = *eng::read_scene_document(std::string(SALON_SOURCE_DIR) + "/scenes/" + f).doc;
    if (std::string(f) == "12_level_dressup.json") {
      // A reference to the panel's child list inside the document, so the assignment further down
      // changes what is written out.
      auto& panel = object_named(doc, "Dress_Panel")["children"];
      std::vector<std::string> errors;
      // The scene stores the dress items as one generator entry, which has no single item to
      // delete. Expanding it gives a list from which dress-7 alone can be taken.
      nlohmann::json items = eng::expand_generator(panel[0]["generate"], "", errors);
      for (auto it = items.begin(); it != items.end(); ++it)
        if ((*it)["name"] == "Dress_Panel_dress-7") { items.erase(it); break; }
      panel = items;
    }
    std::ofstream(dir / f) << doc.dump();
  }
  const auto& sprites = salon::GameHarness::built_sprites();
  // The label is the full path this time, and the expected message is built from the same string.
  const std::string label = (dir / kMapFile).string();
  auto scene = eng::read_scene_file(dir / kMapFile, eng::TypeRegistry::instance(), sprites, {});
  auto problems = match::check_level_map(scene, label, sprites);
  const std::string expected = label + ": level Level6 cannot be won: no stage offers its dress 'dress-7' "
                               "(Canvas/Level6/Level6_Preview/Level6_Dress)";
  // Equality with a one-entry list also proves that no other level is reported once dress-7 is
  // gone.
  EXPECT_EQ(problems, std::vector<std::string>{expected});
  std::filesystem::remove_all(dir);
}

// A copy of the scenes with one level's price spoilt, for the run-time rule.
std::filesystem::path scenes_with_price(const std::string& level, const std::string& price) {
  auto dir = std::filesystem::temp_directory_path() / ("salon_map_" + level + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The folder name depends only on level and process, so a second call for the same level lands
  // in the same folder; overwriting lets the copy succeed there.
  for (const auto& f : std::filesystem::directory_iterator(std::string(SALON_SOURCE_DIR) + "/scenes"))
    std::filesystem::copy_file(f.path(), dir / f.path().filename(), std::filesystem::copy_options::overwrite_existing);
  nlohmann::json doc = map_scene();
  object_named(doc, level + "_Price")["components"][0]["text"] = price;
  // The temporary stream closes at the end of this statement, so the spoilt map is fully written
  // over its plain copy before the path is returned.
  std::ofstream(dir / kMapFile) << doc.dump();
  return dir;
}

TEST(LevelMapBuying, AnUnreadableOrNegativePriceSellsNothing) {
  // Subtracting a price of -300 would raise 5000 coins to 5300, so the unchanged balance checked
  // below rules out a gain as well as a charge.
  for (const char* price : {"-300", "a lot"}) {
    salon::GameHarness::Options o;
    o.scenes = scenes_with_price("Level7", price);
    // The options hold a unique_ptr and therefore can only be moved into the harness.
    salon::GameHarness h(std::move(o));
    h.pref("first_time", 1);
    h.pref("Coins", 5000);
    h.boot(6);
    h.tap("Level7_Lock_Button");
    h.wait(0.5);
    EXPECT_EQ(h.pref("Coins"), 5000) << price;
    EXPECT_EQ(h.pref("Level7"), 0) << price;
    EXPECT_TRUE(h.active("Level7/#2")) << price;
    EXPECT_TRUE(h.expect("pos Unlocked_Level_PopUp == 10.5,809.5")) << price;
    EXPECT_TRUE(h.expect("log contains \"level Level7 has no readable price\"")) << price;
    std::filesystem::remove_all(o.scenes);
  }
}

// The video button asks the facade for a rewarded video; only a watched one pays 500 coins.
TEST(LevelMapVideoReward, OnlyAWatchedVideoPays) {
  struct Case { const char* profile; int coins; };
  // Starting from 120 coins, a watched video gives 120 + 500 = 620; a skipped one and one that
  // never fills both leave 120.
  const Case cases[] = {{"*=fill,watched", 620}, {"*=fill,skipped", 120}, {"*=nofill", 120}};
  for (const auto& c : cases) {
    salon::GameHarness h;
    std::string error;
    ASSERT_TRUE(eng::adsdk::profiles().apply(c.profile, &error)) << error;
    h.pref("first_time", 1);
    h.pref("Coins", 120);
    h.boot(6);
    // What the start-up splash does once per run: the first video is loaded ahead.
    VantorStudio::VantorAds::Instance()->LoadRewardedVideo();
    h.wait(6);
    VantorStudio::VantorAds::Instance()->LoadRewardedVideo();
    h.wait(1);
    h.tap("Video_Button");
    h.wait(3);
    // The saved balance and the counter on screen are checked separately, since either could be
    // updated without the other.
    EXPECT_EQ(h.pref("Coins"), c.coins) << c.profile;
    EXPECT_EQ(h.text("Coins"), std::to_string(c.coins)) << c.profile;
    EXPECT_EQ(h.scene(), 6) << c.profile;
    // The profiles are shared by the whole process, not owned by the harness, so the watched
    // profile is put back for whatever runs next.
    eng::adsdk::profiles().apply("*=fill,watched", &error);
  }
}

}  // namespace
