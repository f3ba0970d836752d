// The pointing hand of every activity: it comes after five idle seconds at the next thing to do,
// and goes at the next touch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/IdleHint.h"
#include "harness/game_harness.h"
#include "platform/input/input.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_button.h"

using salon::GameHarness;

namespace {

// Where an object is on the canvas: its button's rectangle, else its world position seen by the camera.
eng::Vec2 canvas_point(GameHarness& h, const std::string& address) {
  eng::Object& o = h.object(address);
  if (auto* b = o.get<eng::UIButton>())
    if (auto r = b->canvas_rect()) return r->centre();
  eng::Vec3 w = o.world_position();
  return eng::Input::world_to_canvas({w.x, w.y});
}

eng::Vec2 hand_point(GameHarness& h) {
  eng::Object& hand = h.object("Hint_Hand");
  if (eng::canvas_matrix(hand)) return {hand.local_position().x, hand.local_position().y};
  eng::Vec3 w = hand.world_position();
  return eng::Input::world_to_canvas({w.x, w.y});
}

struct Activity {
  const char* what;
  int scene;
  const char* before;  // lines after boot, played before the child stops
  const char* target;  // where the hand then points
};

const Activity kActivities[] = {
    {"spa: the inviting table", 7, "wait 0.6", "Soap_Table"},
    {"spa: the tool in use", 7, "wait 0.6\ntap Soap_Table\nwait 0.9", "Soap"},
    {"makeup studio: a category", 8, "wait 0.3", "Lipstick_Btn"},
    {"makeup studio: a colour in the open panel", 8, "wait 0.3\ntap ~_table_lipstick\nwait 0.5", "Lipstick_Panel_Item1"},
    {"makeup studio: the tool after a colour", 8, "wait 0.3\ntap ~_table_lipstick\nwait 0.5\npick 3\nwait 0.5", "Lipstick"},
    {"makeup studio: the next category once lips are done", 8,
     "wait 0.3\ntap ~_table_lipstick\nwait 0.5\npick 3\nwait 0.5\nsweep Lipstick @Free_Makeup_Script.lips_collider\nwait 1.2",
     "EyeShade_Btn"},
    {"girl dress-up: an item of the panel that starts open", 9, "wait 0.3", "Long_Dress_Panel_dress-3"},
    {"girl dress-up: the next category once a dress is on", 9, "wait 0.3\npick dress-3\nwait 0.3", "Shoes_Btn"},
    {"boy dress-up: an item of the panel that starts open", 10, "wait 0.3", "Shoes_Panel_sneakers"},
    {"match makeup: the target card", 11, "wait 4.5", "Match_PopUp"},
};

TEST(IdleHint, ComesAfterFiveIdleSecondsAtTheNextThingAndGoesAtATouch) {
  for (const Activity& a : kActivities) {
    SCOPED_TRACE(a.what);
    GameHarness h;
    h.pref("spa_done", 1);
    h.boot(a.scene);
    ASSERT_TRUE(h.run(a.before));
    ASSERT_TRUE(h.run("press 0,-3.3\nrelease"));  // the child's last touch
    h.wait(4.8);
    EXPECT_FALSE(h.visible("Hint_Hand")) << "too early";
    h.wait(0.4);
    ASSERT_TRUE(h.visible("Hint_Hand"));
    eng::Vec2 at = canvas_point(h, a.target), hand = hand_point(h);
    // The hand's fingertip is on the thing, give or take its tapping (or the start of its drag).
    EXPECT_LT(std::hypot(hand.x - at.x, hand.y - at.y), 30.0f) << "points at " << hand.x << "," << hand.y
                                                                << " instead of " << at.x << "," << at.y;
    ASSERT_TRUE(h.run("press 0,-3.3\nrelease"));
    EXPECT_FALSE(h.visible("Hint_Hand")) << "still there after a touch";
  }
}

TEST(IdleHint, StepsReadTheirTargetDestinationAndConditions) {
  Idle_Hint::Step s = Idle_Hint::parse("Soap>Girl_Face|needs=Girl_Spa_Drag|unless=Water_Mask");
  EXPECT_EQ(s.target, "Soap");
  EXPECT_EQ(s.to, "Girl_Face");
  EXPECT_EQ(s.needs, "Girl_Spa_Drag");
  EXPECT_EQ(s.unless, "Water_Mask");
  Idle_Hint::Step plain = Idle_Hint::parse("Next");
  EXPECT_EQ(plain.target, "Next");
  EXPECT_TRUE(plain.to.empty() && plain.needs.empty() && plain.unless.empty());
}

}  // namespace
