// The rule every finished screen's "Next" keeps where it is shown, on a small scene of its own,
// and on the game's scenes.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/BannerClear.h"
#include "core/NextPlacement.h"
#include "harness/game_harness.h"
#include "platform/scene/engine_types.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"

namespace {

// A 7.2-unit view; "Next" (1.6 x 1.68) under a parent that moves it, waiting above the view; a panel holding a button on
// the canvas's right (canvas x 300..620, y -100..100, i.e. world x 3..6.2); a mark to keep clear
// at world (-2, 0).
nlohmann::json fixture() {
  return nlohmann::json::parse(R"({"index": 8, "name": "fixture", "objects": [
    {"name": "Main Camera", "pos": [0, 0, -10], "components": [{"type": "Camera", "height": 7.2}]},
    {"name": "Next_Place", "pos": [0, -0.5, 0], "children": [
      {"name": "Next", "pos": [0, 5.2, -3], "components": [{"type": "Sprite", "sprite": "ui/next"}]}]},
    {"name": "Bow", "tag": "keep_clear", "pos": [-2, 0], "components": [{"type": "Sprite", "sprite": "spa/rect", "enabled": false, "draw_size": [0.6, 0.5]}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "pos": [460, 0], "components": [{"type": "Sprite", "sprite": "spa/rect", "draw_size": [3.2, 2.0]}], "children": [
        {"name": "Item", "pos": [0, 0], "components": [{"type": "Sprite", "sprite": "spa/rect", "draw_size": [1, 1]}, {"type": "UIButton", "size": [100, 100]}]}]}]}
  ]})");
}

// `waiting_y`: where "Next" rests before it comes (local; its parent lowers it by 0.5).
std::vector<std::string> check(eng::Vec2 shown, float waiting_y = 5.2f) {
  eng::register_engine_types();
  const auto& sprites = salon::GameHarness::built_sprites();
  nlohmann::json doc = fixture();
  doc["objects"][1]["children"][0]["pos"][1] = waiting_y;
  auto scene = eng::read_scene_json(doc, "fixture.json", eng::TypeRegistry::instance(), sprites, {});
  EXPECT_TRUE(scene.errors.empty()) << scene.errors.front();
  return NextPlacement::check(scene, "fixture.json", shown);
}

bool says(const std::vector<std::string>& problems, const std::string& what) {
  for (const auto& p : problems)
    if (p.find(what) != std::string::npos) return true;
  return false;
}

TEST(NextPlacement, RefusesANextThatIsCutCoveredOrInTheWay) {
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  // Shown local positions; the parent lowers each by 0.5.
  struct Case { const char* what; eng::Vec2 shown; const char* says; };
  const Case cases[] = {
      {"whole and clear", {0, 1}, nullptr},
      {"over the top edge", {0, 3.5f}, "is cut by the view's edge"},
      {"over the right edge", {6, 1}, "is cut by the view's edge"},
      {"under a panel", {3.5f, 0.5f}, "is covered by 'Panel'"},
      {"over the mark", {-2, 0.5f}, "covers 'Bow'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto problems = check(c.shown);
    if (!c.says) {
      EXPECT_TRUE(problems.empty()) << problems.front();
      continue;
    }
    EXPECT_TRUE(says(problems, c.says)) << (problems.empty() ? "no problem found" : problems.front());
    EXPECT_FALSE(says(problems, "'Item'")) << "a button inside a panel is the panel's";
  }
  // Waiting just above the view, its lower edge would peek in.
  EXPECT_TRUE(says(check({0, 1}, 4.6f), "waits where it shows"));
}

TEST(NextPlacement, RefusesANextUnderTheBannerStrip) {
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  auto strip = banner::strip();
  if (!strip) GTEST_SKIP() << "home shows no banner";
  // Centre "Next" on the strip (canvas units are hundredths of a world unit here); the parent
  // lowers it by 0.5.
  eng::Vec2 on{strip->centre().x / 100, strip->centre().y / 100 + 0.5f};
  EXPECT_TRUE(says(check(on), "lies under the banner strip"));
}

TEST(NextPlacement, EveryFinishedScreenShowsItsNextWholeAndClear) {
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  auto report = eng::validate_scene_dir(std::string(SALON_SOURCE_DIR) + "/scenes", eng::TypeRegistry::instance(),
                                        salon::GameHarness::built_sprites());
  for (const auto& p : report.problems) EXPECT_EQ(p.find("'Next' shown at"), std::string::npos) << p;
}

}  // namespace
