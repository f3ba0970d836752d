// The loading screen against the real scene folder: every routing name reaches its scene, a
// destination not in this build leaves the player on the loading screen with the reason logged,
// and a player who removed the ads gets no interstitial but the same waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/SceneCatalogue.h"
#include "harness/game_harness.h"
#include "platform/log/events.h"
#include "platform/scene/validator.h"

namespace {

bool scene_file_exists(int index) {
  for (const auto& f : eng::scene_files(std::filesystem::path(SALON_SOURCE_DIR) / "scenes"))
    if (eng::scene_file_index(f) == index) return true;
  return false;
}

// The facade's interstitial decisions since `mark` (it is asked every time; once the ads are
// removed it decides nothing and asks no network).
int interstitial_decisions(std::size_t mark) {
  int n = 0;
  const auto& all = eng::events().recorded();
  for (std::size_t i = mark; i < all.size(); ++i)
    if (all[i]["type"] == "log" && all[i].value("text", "").find("interstitial ad") != std::string::npos) ++n;
  return n;
}

TEST(LoadingRoutes, EveryRoutingNameReachesItsSceneOrSaysWhyNot) {
  for (const auto& e : SceneCatalogue::kScenes) {
    if (e.routing_name.empty()) continue;
    std::string route(e.routing_name);
    salon::GameHarness h;
    h.gm("scene_name", route);
    h.boot(SceneCatalogue::Loading);
    h.wait(6.3);
    if (scene_file_exists(e.index)) {
      EXPECT_EQ(h.scene(), e.index) << route;
    } else {
      EXPECT_EQ(h.scene(), SceneCatalogue::Loading) << route << ": the player stays";
      EXPECT_TRUE(h.expect("log contains \"no scene with build index " + std::to_string(e.index) + "\"")) << route;
      h.wait(1);  // and the game goes on
      EXPECT_EQ(h.scene(), SceneCatalogue::Loading) << route;
    }
  }
}

TEST(LoadingRoutes, RemovedAdsSkipTheInterstitialButNotTheWait) {
  for (int removed : {0, 1, 7}) {
    salon::GameHarness h;
    h.pref("marzi_remove_ads", removed);
    h.gm("scene_name", std::string("spa"));
    h.boot(SceneCatalogue::Loading);
    std::size_t mark = eng::events().recorded().size();
    h.wait(6.1);
    EXPECT_EQ(h.scene(), SceneCatalogue::Loading) << removed;
    h.wait(0.15);
    EXPECT_EQ(h.scene(), SceneCatalogue::Spa) << removed;
    // Only exactly 1 means removed, as every reader of the flag tests it.
    EXPECT_EQ(interstitial_decisions(mark) > 0, removed != 1) << removed;
  }
}

}  // namespace
