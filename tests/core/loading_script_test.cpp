/*
 * Boots the loading scene, build index 3, in a fresh game harness for each route or random seed
 * and judges it from outside. The first test compares the ad and scene-request events recorded
 * after boot, just before the six-second mark and again after it; the second collects the text of
 * the Tips object over many seeds.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "core/Loading_Script.h"
#include "harness/game_harness.h"
#include "platform/log/events.h"

namespace {

// Events of one type and op since the mark, by one of their fields.
std::vector<int> events_since(std::size_t mark, const char* type, const char* op, const char* field) {
  std::vector<int> out;
  const auto& all = eng::events().recorded();
  // Starting at the mark leaves out whatever was recorded during boot.
  for (std::size_t i = mark; i < all.size(); ++i)
    if (all[i]["type"] == type && all[i]["op"] == op) out.push_back(all[i][field].get<int>());
  return out;
}

TEST(LoadingScript, AsksForTheDestinationsInterstitialThenLoadsIt) {
  struct Case {
    const char* route;
    std::vector<int> ads;
    std::optional<int> destination;  // requested build index; none: the player stays
  };
  // Routes are matched by exact case: "Selection" brings neither an ad nor a request, while
  // "screenshot" loads 13 without an ad.
  const Case cases[] = {
      {"selection", {1}, 5},  {"boy_dressup", {2}, 10}, {"level_makeup", {3}, 11},
      {"spa", {3}, 7},        {"screenshot", {}, 13},   {"Selection", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    salon::GameHarness h;
    h.gm("scene_name", std::string(c.route));
    h.boot(3);
    std::size_t mark = eng::events().recorded().size();
    h.wait(5.9);
    EXPECT_TRUE(events_since(mark, "ad", "ShowInterstitial", "scene").empty()) << c.route << ": nothing before 6 s";
    EXPECT_TRUE(events_since(mark, "scene", "request", "index").empty()) << c.route;
    h.wait(1);
    EXPECT_EQ(events_since(mark, "ad", "ShowInterstitial", "scene"), c.ads) << c.route;
    std::vector<int> requests = events_since(mark, "scene", "request", "index");
    if (c.destination) EXPECT_EQ(requests, std::vector<int>{*c.destination}) << c.route;
    else EXPECT_TRUE(requests.empty()) << c.route;
  }
}

TEST(LoadingScript, EveryTipCanBeShown) {
  std::set<std::string> seen;
  // Stops once five different texts have turned up. The cap of 40 seeds makes a tip that never
  // shows fail the size check.
  for (std::uint64_t seed = 1; seed <= 40 && seen.size() < 5; ++seed) {
    salon::GameHarness::Options o;
    o.seed = seed;
    salon::GameHarness h(std::move(o));
    h.gm("scene_name", std::string("nowhere"));
    h.boot(3);
    seen.insert(h.text("Tips"));
  }
  EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
