// The makeup applicators' drag: the tip wipes and counts pieces of its own tag, once each.
#include <gtest/gtest.h>

#include "helpers/engine_harness.h"
#include "platform/input/input.h"
#include "platform/physics/box_area.h"
#include "figure/ApplicatorDrag.h"

namespace {

using eng::PointerSample;
using eng::Vec2;
using eng::Vec3;

// A controller of its own kind, to show that the receiver is the drag's only parameter.
class CountingController : public eng::Behaviour, public ApplicatorCounters {};
// The tests arm this type but look it up and disarm it through its base, ApplicatorDrag.
class CountingDrag : public ApplicatorDragFor<CountingController> {};

class ApplicatorDragTest : public eng::testing::EngineTest {
 protected:
  // No test hands the controller to a drag, so counts seen through this pointer show that the drag
  // found its receiver by itself.
  ApplicatorDragTest() { controller = &engine_.create_object("Controller").add<CountingController>(); }

  eng::Object& tool(const char* name, Vec2 at) {
    eng::Object& o = engine_.create_object(name);
    o.set_local_position(Vec3{at.x, at.y, -2});
    return o;
  }
  // A group of pieces in a row, 0.3 apart, each with a small trigger area.
  eng::Object& group(const char* tag, Vec2 first, int n) {
    eng::Object& g = engine_.create_object(std::string(tag) + "_group");
    for (int i = 0; i < n; ++i) {
      eng::Object& p = engine_.create_object(tag + std::to_string(i), &g);
      p.tag = tag;
      p.set_local_position(Vec2{first.x + 0.3f * static_cast<float>(i), first.y});
      auto& b = p.add<eng::BoxArea>();
      b.set_size({0.05f, 0.05f, 0.2f});
      b.set_trigger(true);
    }
    return g;
  }
  // This looks at each piece's own flag, so hiding the group doesn't change the number.
  static int active_children(const eng::Object& g) {
    int n = 0;
    for (auto& c : g.children()) n += c->active_self() ? 1 : 0;
    return n;
  }
  // Pointer samples are given in canvas coordinates, while the tests think in world ones.
  static Vec2 canvas(Vec2 world) { return eng::Input::world_to_canvas(world); }
  // A sample takes effect in the step that follows it, so each of these helpers sends one and runs
  // one step.
  void press(Vec2 w) {
    pointer(PointerSample::Kind::MouseDown, canvas(w));
    step();
  }
  void move(Vec2 w) {
    pointer(PointerSample::Kind::MouseMove, canvas(w));
    step();
  }
  void release(Vec2 w) {
    pointer(PointerSample::Kind::MouseUp, canvas(w));
    step();
  }

  CountingController* controller = nullptr;
};

TEST_F(ApplicatorDragTest, EachToolShrinksToItsTipWhileHeldAndWipesOnlyItsOwnPieces) {
  struct Case {
    const char* tool;
    const char* tag;
    Vec3 held_size, held_centre, rest_size;
    int ApplicatorCounters::*counter;
  };
  const Case cases[] = {
      {"Lipstick", "lipstick", {0.08f, 0.08f, 0.2f}, {0, 0.8f, 0}, {0.43f, 1.76f, 0.2f}, &ApplicatorCounters::lips_count},
      {"Blushon", "blushon", {0.05f, 0.05f, 0.2f}, {-0.21f, 0.25f, 0}, {0.62f, 0.69f, 0.2f},
       &ApplicatorCounters::blushon_count},
      {"EyeLash", "eyelash", {0.1f, 0.1f, 0.2f}, {-0.82f, -0.3f, 0}, {1.99f, 0.96f, 0.2f},
       &ApplicatorCounters::eyelash_count},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    // The rows lie at 2.5, 0.5 and -1.5, far enough apart that a tool doesn't touch the pieces of
    // another case.
    const float y = 2.5f - 2.0f * static_cast<float>(n++);
    eng::Object& t = tool(c.tool, {3, y});
    ApplicatorDrag::arm<CountingDrag>(t);
    auto* box = t.get<eng::BoxArea>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->trigger());
    EXPECT_EQ(box->size(), c.rest_size);
    // Pieces to the left of the tool, at its tip's height once it is held; another tag's row too.
    const Vec2 tip{c.held_centre.x, c.held_centre.y};
    eng::Object& mine = group(c.tag, Vec2{-2, y} + tip, 4);
    eng::Object& other = group(std::string(c.tag) == "blushon" ? "lipstick" : "blushon", Vec2{-2, y + 0.15f} + tip, 4);
    step();

    // The press is on the tool's centre, so from here on the tool's position equals the pointer's.
    press({3, y});
    EXPECT_EQ(box->size(), c.held_size);
    EXPECT_EQ(box->centre(), c.held_centre);
    // Over the first piece twice, then the second: two distinct pieces.
    for (Vec2 p : {Vec2{-2, y}, Vec2{-1.5f, y}, Vec2{-2, y}, Vec2{-1.7f, y}}) move(p);
    // With the tool at -1.5 the tip is in a gap: the nearest piece is 0.1 away, while half the tip
    // and half a piece reach at most 0.05 + 0.025. Returning to -2 is therefore a second entry
    // into the first piece.
    EXPECT_EQ(controller->*c.counter, 2) << "a piece passed twice counts once";
    EXPECT_EQ(active_children(mine), 2);
    EXPECT_EQ(active_children(other), 4) << "pieces of another tag are neither hidden nor counted";
    release({-1.7f, y});
    EXPECT_EQ(t.world_position().x, 3.0f) << "back where it was picked up";
    EXPECT_EQ(box->centre(), (Vec3{0, 0, 0}));
    EXPECT_EQ(box->size(), c.rest_size);
  }
  // Three tools with two pieces each make six, so no wipe went to another tool's counter.
  EXPECT_EQ(controller->lips_count + controller->blushon_count + controller->eyelash_count, 6);
}

TEST_F(ApplicatorDragTest, ARestingBoxOverPiecesWipesThemToo) {
  eng::Object& t = tool("Blushon", {0, 0});
  // The pieces are at x -0.2 and 0.1, and the box reaches 0.31 to either side.
  eng::Object& pieces = group("blushon", {-0.2f, 0}, 2);  // inside the 0.62-wide rest box
  ApplicatorDrag::arm<CountingDrag>(t);
  // Nothing is pressed; a single step with the tool at rest is enough to wipe.
  step();
  EXPECT_EQ(controller->blushon_count, 2);
  EXPECT_EQ(active_children(pieces), 0);
}

TEST_F(ApplicatorDragTest, AToolOfAnotherNameFollowsTheFingerButKeepsItsBoxAndNeverCounts) {
  eng::Object& t = tool("Brush", {1, 0});
  auto& box = t.add<eng::BoxArea>();
  box.set_size({0.5f, 0.5f, 0.2f});
  box.set_trigger(true);
  // The behaviour is added directly and not through arm, so the area set up above is the test's
  // own and any change to it would come from the drag.
  t.add<CountingDrag>();
  eng::Object& pieces = group("lipstick", {-1, 0}, 1);
  step();
  press({1, 0});
  EXPECT_EQ(box.size(), (Vec3{0.5f, 0.5f, 0.2f}));
  move({-1, 0});
  EXPECT_NEAR(t.world_position().x, -1, 1e-4);
  release({-1, 0});
  // The box was centred on the piece when the tool stopped at -1, so it is the tool's name that
  // keeps it from wiping, not a miss.
  EXPECT_EQ(active_children(pieces), 1);
  EXPECT_EQ(controller->lips_count, 0);
}

TEST_F(ApplicatorDragTest, DisarmedMidHoldTheToolStaysWhereTheFingerLeftIt) {
  eng::Object& t = tool("Lipstick", {2, -1});
  ApplicatorDrag::arm<CountingDrag>(t);
  step();
  press({2, -1});
  move({0, -1});
  // Disarming comes between two moves of the same hold. The tool stays at 0, the last place it
  // reached while armed.
  ApplicatorDrag::disarm(t);
  move({-1, -1});
  EXPECT_NEAR(t.world_position().x, 0, 1e-4) << "the drag ignores the pointer once disarmed";
  release({-1, -1});
  EXPECT_NEAR(t.world_position().x, 0, 1e-4) << "no release step";
  EXPECT_FALSE(t.get<ApplicatorDrag>());
  ASSERT_TRUE(t.get<eng::BoxArea>());
  // Without the second argument the area is kept but switched off, still in its held size because
  // no release restored it.
  EXPECT_FALSE(t.get<eng::BoxArea>()->enabled());
  EXPECT_EQ(t.get<eng::BoxArea>()->size(), (Vec3{0.08f, 0.08f, 0.2f})) << "its tip box, until armed again";

  ApplicatorDrag::arm<CountingDrag>(t);
  ApplicatorDrag::arm<CountingDrag>(t);
  step();
  EXPECT_EQ(t.get_all<ApplicatorDrag>().size(), 1u) << "one behaviour, however often armed";
  EXPECT_TRUE(t.get<eng::BoxArea>()->enabled());
  // Arming again has to set the resting size, as the area still had its tip size from the
  // interrupted hold.
  EXPECT_EQ(t.get<eng::BoxArea>()->size(), (Vec3{0.43f, 1.76f, 0.2f}));

  ApplicatorDrag::disarm(t, true);
  // The area is looked for after a step has run, so its removal has had a frame to take effect.
  step();
  EXPECT_FALSE(t.get<eng::BoxArea>()) << "the match stage removes the area";
  ApplicatorDrag::arm<CountingDrag>(t);
  ASSERT_TRUE(t.get<eng::BoxArea>()) << "and arming brings one back";
  EXPECT_TRUE(t.get<eng::BoxArea>()->trigger());
}

TEST_F(ApplicatorDragTest, WithMultiTouchOffASecondFingerDoesNotStartASecondDrag) {
  eng::Object& a = tool("Lipstick", {-2, 0});
  eng::Object& b = tool("Blushon", {2, 0});
  ApplicatorDrag::arm<CountingDrag>(a);
  ApplicatorDrag::arm<CountingDrag>(b);
  step();
  EXPECT_FALSE(engine_.input().multi_touch());
  pointer(PointerSample::Kind::TouchBegan, canvas({-2, 0}), 1);
  step();
  // The second finger lands on the blusher while the first still holds the lipstick.
  pointer(PointerSample::Kind::TouchBegan, canvas({2, 0}), 2);
  pointer(PointerSample::Kind::TouchMoved, canvas({-1, 1}), 1);
  step();
  pointer(PointerSample::Kind::TouchMoved, canvas({2.5f, 0.5f}), 2);
  step();
  EXPECT_NEAR(a.world_position().x, -1, 1e-4);
  // Finger 2 moved on to 2.5, and its tool stayed at 2.
  EXPECT_NEAR(b.world_position().x, 2, 1e-4);
}

TEST_F(ApplicatorDragTest, ShowPiecesBringsBackEveryPieceAndTheGroup) {
  eng::Object& g = group("eyelash", {0, 0}, 3);
  // Piece 1 stays active, so the call meets both hidden and visible pieces. The group is hidden as
  // well, and showing its pieces alone would leave them unseen.
  g.child(0)->set_active(false);
  g.child(2)->set_active(false);
  g.set_active(false);
  ApplicatorDrag::show_pieces(&g);
  EXPECT_TRUE(g.active_self());
  EXPECT_EQ(active_children(g), 3);
  ApplicatorDrag::show_pieces(nullptr);  // a missing group is no error
}

}  // namespace
