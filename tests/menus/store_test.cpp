// The store: each item grants at once what it says, coins never wrap round, and back returns to
// the menu that opened the store.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "harness/game_harness.h"
#include "menus/Store_Script.h"
#include "menus/menus_test_support.h"

namespace {

using menus_test::events_since;
using menus_test::mark;
using menus_test::requests_since;

TEST(Store, ItemsGrantAtOnceAndCoinsSaturate) {
  struct Case {
    const char* what;
    int coins_before;
    std::vector<const char*> taps;
    int coins_after;
  };
  // Near the ceiling, INT_MAX - 100 plus 1000 would pass the limit by 900, so the balance stops at
  // INT_MAX instead of turning negative. The last row mixes the items that sell no coins.
  const Case cases[] = {
      {"1000", 0, {"Coins_1000"}, 1000},
      {"2500 on top of 40", 40, {"Coins_2500"}, 2540},
      {"5000 twice", 0, {"Coins_5000", "Coins_5000"}, 10000},
      {"one of each", 0, {"Coins_1000", "Coins_2500", "Coins_5000"}, 8500},
      {"near the ceiling", INT_MAX - 100, {"Coins_1000"}, INT_MAX},
      {"at the ceiling", INT_MAX, {"Coins_5000", "Coins_5000"}, INT_MAX},
      {"the other items leave the coins alone", 300, {"Remove_Ads", "All_Levels", "Rate"}, 300},
  };
  for (const Case& c : cases) {
    salon::GameHarness h;
    h.pref("Coins", c.coins_before);
    h.gm("current_scene", std::string("mode_selection"));
    h.boot(14);
    for (const char* item : c.taps) {
      h.tap(item);
      h.wait(0.2);
      // Rate is left out of the burst check; it leads to the grown-up gate instead.
      if (std::string(item) != "Rate") {
        EXPECT_TRUE(h.playing(std::string(item) + "_Burst")) << c.what << ": " << item << " answers with a burst";
      }
      h.wait(0.3);
    }
    EXPECT_EQ(h.pref("Coins"), c.coins_after) << c.what;
    EXPECT_EQ(h.scene(), 14) << c.what << ": a grant does not leave the store";
  }
}

TEST(Store, RemoveAdsSetsTheGamesKeyOnlyAndStillAsksForOneInterstitial) {
  salon::GameHarness h;
  h.boot(14);
  std::size_t m = mark();
  h.tap("Remove_Ads");
  h.wait(0.5);
  EXPECT_EQ(h.pref("marzi_remove_ads"), 1);
  EXPECT_EQ(h.pref("REMOVE_ADS"), 0) << "the ad facade's own switch is not the store's";
  // Exactly one request is expected after the tap; the size is asserted first because the next
  // line indexes the list.
  auto ads = events_since(m, "ad", "ShowInterstitial");
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_EQ(ads[0]["scene"], Store_Script::kRemoveAdsPlacement);
}

TEST(Store, UnlockAllSetsOnlyItsKeyAndRateOpensTheStorePage) {
  salon::GameHarness h;
  h.boot(14);
  std::size_t m = mark();
  h.tap("All_Levels");
  h.wait(0.5);
  // Counts every saved-key write since the mark, so a stray write to coins or to another key fails
  // the test too.
  auto writes = events_since(m, "pref", "set");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0]["key"], "all_unlocked");
  EXPECT_EQ(writes[0]["value"], 1);
  EXPECT_TRUE(h.urls().empty());
  h.tap("Rate");
  // The page opens only once the gate has been answered.
  ASSERT_TRUE(h.run("gate right"));
  ASSERT_EQ(h.urls().size(), 1u);
  EXPECT_NE(h.urls()[0].find("com.vantorstudio.salon"), std::string::npos) << h.urls()[0];
}

TEST(Store, BackReturnsToTheMenuThatOpenedIt) {
  struct Case {
    // An empty optional stands for an opener that was never set, which differs from an unknown
    // name.
    std::optional<std::string> opener;
    std::vector<int> requests;
  };
  // Names must match exactly: "level_selection" leads to scene 6, while "Level_Selection" leads
  // nowhere, as do "home" and no opener at all.
  const Case cases[] = {
      {"mode_selection", {4}},
      {"level_selection", {6}},
      {"home", {}},
      {"Level_Selection", {}},
      {std::nullopt, {}},
  };
  for (const Case& c : cases) {
    const std::string what = c.opener.value_or("(not set)");
    salon::GameHarness h;
    h.gm("current_scene", c.opener);
    h.boot(14);
    std::size_t m = mark();
    h.tap("Back");
    h.wait(1);
    // Compares the whole list, so a second request for the same scene would fail as well.
    EXPECT_EQ(requests_since(m), c.requests) << what;
    if (!c.requests.empty()) {
      auto delay = menus_test::answer_to_request(m, "Button_Sound1");
      ASSERT_TRUE(delay) << what;
      // The wait runs from the button's sound to the scene request, with one frame at 60 a second
      // allowed either way.
      EXPECT_NEAR(*delay, Store_Script::kBackWait, 1.0 / 60) << what;
    } else {
      // With no known opener the store stays open and says so in the log once.
      EXPECT_EQ(h.scene(), 14) << what;
      EXPECT_EQ(menus_test::count_lines(h, "store: back goes nowhere"), 1) << what;
    }
  }
}

}  // namespace
