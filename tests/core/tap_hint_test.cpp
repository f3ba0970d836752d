// A locked thing answers a tap with how it opens: the hub's tile before the locked one glows and
// jumps, a locked item's video badge bounces, a locked level's coins jump and then the video
// button of the popup its tap brings; each settles back to how it was.
#include <gtest/gtest.h>

#include "harness/game_harness.h"

using salon::GameHarness;

namespace {

struct Lock {
  const char* what;
  int scene;
  const char* before;  // lines after boot
  const char* tap;     // the locked thing
  const char* glow;    // what flashes up, or null
  const char* bounce;  // what jumps
  const char* rest;    // its scale before and after
  double at = 0.1;     // seconds after the press the jump is seen
  const char* sound = nullptr;
};

const Lock kLocks[] = {
    {"hub: the makeup tile answers for the locked dress-up", 5, "wait 1", "Girl_Dressup_Lock", "Makeup_Hint_Glow", "Makeup",
     "0.95,0.95"},
    {"hub: the spa tile answers for the locked makeup", 5, "wait 1", "Makeup_Lock", "Spa_Hint_Glow", "Spa", "0.95,0.95"},
    {"makeup studio: a locked lipstick's badge", 8, "wait 0.3\ntap ~_table_lipstick\nwait 0.5", "Lipstick_Panel_Item9_Lock",
     nullptr, "Lipstick_Panel_Item9_Lock", "1,1"},
    {"girl dress-up: a locked hair's badge", 9, "wait 0.3\ntap ~_hair_btn\nwait 0.6", "Hair_Panel_hair-6_Lock", nullptr,
     "Hair_Panel_hair-6_Lock", "0.9,0.9"},
    {"level map: a locked card's coins", 6, "wait 1", "Level7_Lock_Button", nullptr, "Coin_Bar", "1,1", 0.25,
     "Locked_Sound"},
    {"level map: then the video button of the popup", 6, "wait 1", "Level7_Lock_Button", nullptr, "Enough_Coin_Video", "1,1",
     0.55},
};

TEST(TapHint, ALockedThingShowsHowItOpensAndSettles) {
  for (const Lock& l : kLocks) {
    SCOPED_TRACE(l.what);
    GameHarness h;
    h.pref("first_time", 1);
    h.pref("Coins", 100);  // short of every price
    h.boot(l.scene);
    ASSERT_TRUE(h.run(l.before));
    ASSERT_TRUE(h.expect(std::string("scale ") + l.bounce + " == " + l.rest + " 0.001"));
    ASSERT_TRUE(h.run(std::string("press ") + l.tap + "\nwait 0.05\nrelease"));
    if (l.sound) {
      EXPECT_TRUE(h.expect(std::string("playing ") + l.sound + " == true"));
    }
    h.wait(l.at - 0.05);
    EXPECT_FALSE(h.expect(std::string("scale ") + l.bounce + " == " + l.rest + " 0.05")) << "no jump";
    if (l.glow) {
      EXPECT_TRUE(h.expect(std::string("alpha ") + l.glow + " > 0.5"));
    }
    ASSERT_TRUE(h.run("wait 3"));
    EXPECT_TRUE(h.expect(std::string("scale ") + l.bounce + " == " + l.rest + " 0.001"));
    if (l.glow) {
      EXPECT_TRUE(h.expect(std::string("alpha ") + l.glow + " == 0"));
    }
  }
}

}  // namespace
