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
    {"spa: the next inviting table, not the finished one", 7,
     "wait 0.6\ntap Soap_Table\nwait 0.8\nsweep Soap @Girl_Spa_Script.soap_collider over 4\nwait 0.8", "Shower_Table"},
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

// The spa up to its cutter, as a child plays it.
constexpr const char* kSpaToCutter =
    "wait 0.6\ntap Soap_Table\nwait 0.8\nsweep Soap @Girl_Spa_Script.soap_collider over 4\nwait 0.8\n"
    "tap Shower_Table\nwait 0.8\nsweep Shower @Girl_Spa_Script.soap_collider over 4\nwait 0.8\n"
    "tap Towel_Table\nwait 0.8\nsweep Towel @Girl_Spa_Script.water_collider over 4\nwait 0.8\n"
    "tap Eye_Brow_Cutter_Table\nwait 0.9\n";
constexpr const char* kBothBrows =
    "press Cutter\nmove Eye_Brow1_Clean_Rect\nframes 160\nmove Eye_Brow2_Clean_Rect\nframes 160\nrelease\nwait 1\n";

struct SpaDrag {
  const char* what;
  std::string before;
  const char* tool;
  const char* to;       // where the hand's drag ends
  const char* not_to;   // the finished thing it must not point at
};

// A tool's drag shows the way to what is still to do, never to a piece or spot already finished.
TEST(IdleHint, TheSpaToolsDragToTheNextPieceStillToDo) {
  const SpaDrag kDrags[] = {
      {"soap: the first piece still on the face", "wait 0.6\ntap Soap_Table\nwait 0.9\npress Soap\nmove Soap_Collider/#0\nframes 3\nrelease",
       "Soap", "", "Soap_Collider/#0"},
      {"cutter: the second brow once the first is trimmed",
       std::string(kSpaToCutter) + "press Cutter\nmove Eye_Brow1_Clean_Rect\nframes 160\nrelease", "Cutter",
       "Eye_Brow2_Clean_Rect", "Eye_Brow1_Clean_Rect"},
      {"pimple tool: the third pimple once two are squeezed",
       std::string(kSpaToCutter) + kBothBrows +
           "tap Pimple_Table\nwait 0.9\npress Pimple_Tool\nmove Pimple1_Rect\nframes 2\nmove Pimple2_Rect\nframes 2\nrelease\nwait 1",
       "Pimple_Tool", "Pimple3_Rect", "Pimple1_Rect"},
  };
  for (const SpaDrag& d : kDrags) {
    SCOPED_TRACE(d.what);
    GameHarness h;
    h.boot(7);
    ASSERT_TRUE(h.run(d.before));
    ASSERT_TRUE(h.run("press 0,-3.3\nrelease"));
    // Five idle seconds, then 1.6 s of showing: the drag has reached its end and rests there.
    h.wait(6.6);
    ASSERT_TRUE(h.visible("Hint_Hand"));
    std::string to = d.to;
    if (to.empty()) {  // the group's first piece still there
      eng::Object& group = h.object("Soap_Collider");
      for (std::size_t i = 0; i < group.child_count() && to.empty(); ++i)
        if (group.child(i)->active_self()) to = "Soap_Collider/#" + std::to_string(i);
      ASSERT_NE(to, "Soap_Collider/#0") << "the first piece was not wiped";
    }
    eng::Vec2 at = canvas_point(h, to), done = canvas_point(h, d.not_to), hand = hand_point(h);
    EXPECT_LT(std::hypot(hand.x - at.x, hand.y - at.y), 12.0f) << "ends at " << hand.x << "," << hand.y
                                                                << " instead of " << at.x << "," << at.y;
    EXPECT_GT(std::hypot(hand.x - done.x, hand.y - done.y), 12.0f) << "points at the finished " << d.not_to;
  }
}

TEST(IdleHint, StepsReadTheirTargetDestinationAndConditions) {
  Idle_Hint::Step s = Idle_Hint::parse("Soap>Girl_Face|needs=Girl_Spa_Drag|unless=Water_Mask");
  EXPECT_EQ(s.target, "Soap");
  EXPECT_EQ(s.to, "Girl_Face");
  EXPECT_EQ(s.needs, "Girl_Spa_Drag");
  EXPECT_EQ(s.unless, "Water_Mask");
  Idle_Hint::Step pimple = Idle_Hint::parse("Tool>Pimple1_Rect|shows=Pimple1:pimple5|gone=Pimple1");
  EXPECT_EQ(pimple.shows, "Pimple1");
  EXPECT_EQ(pimple.shows_sprite, "pimple5");
  EXPECT_EQ(pimple.gone, "Pimple1");
  Idle_Hint::Step plain = Idle_Hint::parse("Next");
  EXPECT_EQ(plain.target, "Next");
  EXPECT_TRUE(plain.to.empty() && plain.needs.empty() && plain.unless.empty());
}

}  // namespace
