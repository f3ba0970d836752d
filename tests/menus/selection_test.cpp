// The activity hub: which tiles open for which saved keys, and where each press leads.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "harness/game_harness.h"
#include "menus/menus_test_support.h"
#include "menus/Selection_Script.h"
#include "platform/log/events.h"
#include "platform/render/sprite.h"

namespace {

using menus_test::events_since;
using menus_test::requests_since;

bool sounded_since(std::size_t mark, const std::string& clip) { return menus_test::plays_since(mark, clip) > 0; }
// Exact comparison: any tint or transparency means not white. The object must carry a Sprite,
// since the pointer is used unchecked.
bool white(const salon::GameHarness& h, std::string_view name) {
  const eng::Color c = h.object(name).get<eng::Sprite>()->color;
  return c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1;
}

// Spa is left out because it is open from the start and has no shut state to test.
const char* const kLater[] = {"Makeup", "Girl_Dressup", "Boy_Dressup", "Camera"};

TEST(Selection, EachTileOpensExactlyWhenItsOwnKeyIsOne) {
  struct Case {
    const char* what;
    std::map<std::string, int> keys;
    std::vector<std::string> open;  // of the four later tiles
  };
  // Each key opens one tile: spa_done opens Makeup, girl_makeup_done Girl_Dressup,
  // girl_dressup_done Boy_Dressup and boy_dressup_done Camera. The rows with a single late key
  // show that a tile looks at its own key and not at the ones before it. In the last row 7, -1 and
  // 2 open nothing, so the test is for exactly 1, not for non-zero.
  const Case cases[] = {
      {"fresh installation", {}, {}},
      {"spa finished", {{"spa_done", 1}}, {"Makeup"}},
      {"spa and makeup finished", {{"spa_done", 1}, {"girl_makeup_done", 1}}, {"Makeup", "Girl_Dressup"}},
      {"girl's dress-up finished out of order", {{"girl_dressup_done", 1}}, {"Boy_Dressup"}},
      {"only the boy finished", {{"boy_dressup_done", 1}}, {"Camera"}},
      {"all finished",
       {{"spa_done", 1}, {"girl_makeup_done", 1}, {"girl_dressup_done", 1}, {"boy_dressup_done", 1}},
       {"Makeup", "Girl_Dressup", "Boy_Dressup", "Camera"}},
      {"values other than 1", {{"spa_done", 7}, {"girl_makeup_done", -1}, {"girl_dressup_done", 2}}, {}},
  };
  for (const Case& c : cases) {
    salon::GameHarness h;
    // The keys go in before the boot, because the tiles are judged by what the scene finds when it
    // starts.
    for (auto& [k, v] : c.keys) h.pref(k, v);
    h.boot(5);
    h.wait(0.5);
    EXPECT_TRUE(h.enabled("Spa")) << c.what;
    EXPECT_GT(h.alpha("Spa_Glow"), 0) << c.what;
    // Walks the script's own table, so a tile added there is checked here as well and must appear
    // in the `open` lists of the cases that unlock it.
    for (const auto& t : Selection_Script::tiles()) {
      const std::string tile(t.object);
      const bool open = std::find(c.open.begin(), c.open.end(), tile) != c.open.end();
      EXPECT_EQ(h.enabled(tile), open) << c.what << ": " << tile;
      // The lock is the opposite of the tile: shown while the tile is shut, gone once it opens.
      EXPECT_EQ(h.active(std::string(t.lock)), !open) << c.what << ": " << t.lock;
      EXPECT_EQ(white(h, tile), open) << c.what << ": " << tile;
      if (!t.caption.empty()) {
        EXPECT_EQ(white(h, t.caption), open) << c.what << ": " << t.caption;
      }
      // Open tiles draw the eye; shut ones keep still.
      EXPECT_EQ(h.alpha(tile + "_Glow") > 0, open) << c.what << ": " << tile;
    }
    // Searches the recording from its beginning: showing the hub, whatever is unlocked, must not
    // ask for a scene by itself.
    EXPECT_TRUE(requests_since(0).empty()) << c.what;
  }
}

TEST(Selection, OpenTilesRouteThroughTheLoadingScreenHalfASecondAfterThePress) {
  struct Case {
    const char* tile;
    const char* routing_name;
  };
  const Case cases[] = {{"Spa", "spa"},
                        {"Makeup", "free_makeup"},
                        {"Girl_Dressup", "free_dressup"},
                        {"Boy_Dressup", "boy_dressup"},
                        {"Camera", "screenshot"}};
  for (const Case& c : cases) {
    salon::GameHarness h;
    // With all four keys set each tile is open, so one loop can press them all.
    for (const char* k : {"spa_done", "girl_makeup_done", "girl_dressup_done", "boy_dressup_done"}) h.pref(k, 1);
    h.boot(5);
    std::size_t mark = eng::events().recorded().size();
    h.tap(c.tile);
    h.wait(1);
    EXPECT_TRUE(sounded_since(mark, "Button_Sound3")) << c.tile << ": the press is heard at once";
    // Timed from Tile_Sound rather than from Button_Sound3, which is only checked for having been
    // heard.
    auto delay = menus_test::answer_to_request(mark, "Tile_Sound");
    ASSERT_TRUE(delay) << c.tile;
    // Waits end on frame boundaries, so the measured time may be off by up to one frame.
    EXPECT_NEAR(*delay, Selection_Script::kTileWait, 1.0 / 60) << c.tile;
    EXPECT_EQ(requests_since(mark), std::vector<int>{3}) << c.tile;
    // The request is for scene 3 whichever tile was pressed, so this name is the only thing that
    // tells the destinations apart.
    EXPECT_EQ(h.gm("scene_name"), std::optional<std::string>(c.routing_name)) << c.tile;
  }
}

TEST(Selection, BackGoesStraightToModeSelectionAfterAFifthOfASecond) {
  salon::GameHarness h;
  // A value is put in beforehand so that an unwanted write on the way back would show.
  h.gm("scene_name", std::string("spa"));
  h.boot(5);
  std::size_t mark = eng::events().recorded().size();
  h.tap("Back");
  h.wait(1);
  auto delay = menus_test::answer_to_request(mark, "Button_Sound1");
  ASSERT_TRUE(delay);
  EXPECT_NEAR(*delay, Selection_Script::kBackWait, 1.0 / 60);
  // A single request for 4, with no 3 before it, shows that the loading screen is passed by.
  EXPECT_EQ(requests_since(mark), std::vector<int>{4});
  EXPECT_EQ(h.gm("scene_name"), std::optional<std::string>("spa")) << "no routing on a direct move";
  EXPECT_TRUE(events_since(mark, "ad", "ShowInterstitial").empty());
}

TEST(Selection, AShutTileAnswersWithItsLockAndGoesNowhere) {
  for (const char* tile : kLater) {
    salon::GameHarness h;
    // No key is set, so all the tiles in kLater are shut.
    h.boot(5);
    std::size_t mark = eng::events().recorded().size();
    h.tap(tile);
    h.wait(1);
    EXPECT_TRUE(sounded_since(mark, "Locked_Sound")) << tile;
    EXPECT_TRUE(requests_since(mark).empty()) << tile;
  }
}

TEST(Selection, AMissingLockIsLoggedOnceAndTheChainStillOpens) {
  menus_test::SceneCopy scenes("05_selection.json", {"Makeup_Lock"});
  salon::GameHarness h;
  h.set_scenes_dir(scenes.dir);
  h.pref("spa_done", 1);
  h.pref("girl_makeup_done", 1);
  h.boot(5);
  h.wait(0.2);
  // Makeup must open although it has no lock to hide, and the missing object must not stop
  // Girl_Dressup, a later link of the chain, from being set up.
  EXPECT_TRUE(h.enabled("Makeup"));
  EXPECT_TRUE(h.enabled("Girl_Dressup"));
  EXPECT_EQ(menus_test::count_lines(h, "missing scene object 'Makeup_Lock'"), 1);
}

}  // namespace
