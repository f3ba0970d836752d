/*
 * Checks the scene table's lookups by routing name and by index, and the three ways of asking for
 * another scene. A routed move stores the name in GameManager and asks for scene 3, opening the
 * store records the caller in current_scene and asks for scene 14, and a direct move only asks for
 * its scene. GameManager is one shared instance that outlives each test's engine, so the tests set
 * the fields they read. An eng::Engine has to exist before a move, because the request is read
 * back from it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/GameManager.h"
#include "core/SceneCatalogue.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace {

TEST(SceneCatalogue, RoutingNamesLeadToTheirScenes) {
  struct Case {
    const char* name;
    int index;
  };
  const Case cases[] = {
      {"home", 2},          {"selection", 5},     {"level_selection", 6}, {"spa", 7},
      {"free_makeup", 8},   {"free_dressup", 9},  {"boy_dressup", 10},    {"level_makeup", 11},
      {"level_dressup", 12}, {"screenshot", 13},
  };
  // Counting the named entries catches a routed scene added to the table without a case here; the
  // loop below alone would not notice it.
  int routed = 0;
  for (const auto& e : SceneCatalogue::kScenes) routed += !e.routing_name.empty();
  EXPECT_EQ(routed, static_cast<int>(std::size(cases)));
  for (const auto& c : cases) {
    const auto* e = SceneCatalogue::by_routing_name(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->index, c.index) << c.name;
    // Comparing pointers shows that both lookups return the same table entry, not merely equal
    // ones.
    EXPECT_EQ(SceneCatalogue::by_index(c.index), e) << c.name;
  }
}

TEST(SceneCatalogue, LookupsMissOutsideTheTable) {
  // The empty name must miss even though some entries have an empty routing name, so a bare text
  // comparison would find one of those. The others show that case and a trailing space count.
  for (const char* name : {"", "Home", "SPA", "loading", "store", "home "})
    EXPECT_EQ(SceneCatalogue::by_routing_name(name), nullptr) << '"' << name << '"';
  // The last index is 14, so 15 is the first one past the end.
  for (int index : {-1, 15, 100}) EXPECT_EQ(SceneCatalogue::by_index(index), nullptr) << index;
  EXPECT_EQ(SceneCatalogue::by_index(0)->controller, "Account_Splash_Script");
  EXPECT_EQ(SceneCatalogue::by_index(14)->controller, "Store_Script");
}

TEST(SceneCatalogue, RoutedMoveWritesTheNameAndOpensTheLoadingScreen) {
  eng::Engine e;
  // The log is shared, so an earlier message about a routing name would fail the check that a
  // known name logs nothing.
  eng::log().clear();
  SceneCatalogue::route_through_loading("spa");
  EXPECT_EQ(GameManager::Instance().scene_name, "spa");
  // No frame has run, so this is only the request; the scene itself has not been loaded.
  EXPECT_EQ(e.pending_load(), 3);
  EXPECT_FALSE(eng::log().contains("routing name"));
  // A name the loading screen does not know still goes there (and stays), but is logged.
  SceneCatalogue::route_through_loading("Spa");
  EXPECT_EQ(GameManager::Instance().scene_name, "Spa");
  EXPECT_EQ(e.pending_load(), 3);
  EXPECT_TRUE(eng::log().contains("unknown routing name 'Spa'"));
}

TEST(SceneCatalogue, StoreRemembersWhoOpenedIt) {
  for (auto [caller, name] : {std::pair{SceneCatalogue::ModeSelection, "mode_selection"},
                               std::pair{SceneCatalogue::LevelSelection, "level_selection"}}) {
    // A new engine for each caller keeps the first pass's request for 14 from satisfying the check
    // in the second.
    eng::Engine e;
    SceneCatalogue::open_store(caller);
    EXPECT_EQ(GameManager::Instance().current_scene, name);
    EXPECT_EQ(SceneCatalogue::store_caller(name), caller);
    EXPECT_EQ(e.pending_load(), 14);
  }
  // A name that is not one of the store's callers gives no value rather than a default scene.
  EXPECT_EQ(SceneCatalogue::store_caller("home"), std::nullopt);
}

TEST(SceneCatalogue, DirectMoveLoadsAtTheEndOfTheFrame) {
  eng::Engine e;
  std::vector<int> asked;
  // The locator notes each index the engine looks up and finds no file, so the test sees when a
  // load is attempted without needing a real scene.
  e.set_scene_locator([&](int index) -> std::optional<std::filesystem::path> {
    asked.push_back(index);
    return std::nullopt;
  });
  GameManager::Instance().scene_name = "selection";
  SceneCatalogue::load_direct(4);
  EXPECT_TRUE(asked.empty());
  e.frame();
  // One lookup, for scene 4, made during the frame and not by load_direct itself.
  EXPECT_EQ(asked, std::vector<int>{4});
  EXPECT_EQ(GameManager::Instance().scene_name, "selection");  // direct moves leave routing alone
}

TEST(SceneCatalogue, EachRoutedSceneNamesTheInterstitialItIsEnteredPast) {
  struct Case {
    const char* name;
    std::optional<int> interstitial;  // placement record; none: no ad on the way
  };
  const Case cases[] = {
      {"home", 1},         {"selection", 1},    {"level_selection", 1}, {"spa", 3},
      {"free_makeup", 3},  {"level_makeup", 3}, {"free_dressup", 2},    {"boy_dressup", 2},
      {"level_dressup", 2}, {"screenshot", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto* e = SceneCatalogue::by_routing_name(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    // Both sides are optionals, so "screenshot" matches only an entry with no placement at all; a
    // placement of 0 would fail.
    EXPECT_EQ(e->interstitial, c.interstitial) << c.name;
  }
  // Scenes entered directly never ask for one.
  for (const auto& e : SceneCatalogue::kScenes) {
    if (e.routing_name.empty()) {
      EXPECT_FALSE(e.interstitial) << e.screen;
    }
  }
}

}  // namespace
