// A tool's drag behaviour on its own: one finger drives it, and it jumps back on release.
#include <gtest/gtest.h>

#include "helpers/engine_harness.h"
#include "platform/input/input.h"
#include "platform/fx/particles.h"
#include "platform/physics/box_area.h"
#include "spa/Girl_Spa_Drag.h"

namespace {

using eng::PointerSample;

// Drives tools with made-up touches and checks where they stand afterwards. Positions are written
// in world units and pass through canvas() on their way to the input. Each test hands over samples
// with pointer() and then calls step() before it looks at the result. The finger number in a
// sample is what tells two touches apart.
class SpaDragTest : public eng::testing::EngineTest {
 protected:
  eng::Object& tool(const char* name, eng::Vec2 at) {
    eng::Object& o = engine_.create_object(name);
    o.set_local_position(at);
    auto& box = o.add<eng::BoxArea>();
    // One unit square around the position, so the tools at x -2 and 2 never share a touch.
    box.set_size({1, 1, 0.2f});
    box.set_trigger(true);
    return o;
  }
  static eng::Vec2 canvas(eng::Vec2 world) { return eng::Input::world_to_canvas(world); }
};

TEST_F(SpaDragTest, WithMultiTouchOffASecondFingerDoesNotStartASecondDrag) {
  eng::Object& towel = tool("Towel", {-2, 0});
  eng::Object& cutter = tool("Cutter", {2, 0});
  towel.add<Girl_Spa_Drag>();
  cutter.add<Girl_Spa_Drag>();
  EXPECT_FALSE(engine_.input().multi_touch());

  pointer(PointerSample::Kind::TouchBegan, canvas({-2, 0}), 1);
  step();
  // The second finger lands on the cutter while the first still holds the towel, and both samples
  // go into one step.
  pointer(PointerSample::Kind::TouchBegan, canvas({2, 0}), 2);
  pointer(PointerSample::Kind::TouchMoved, canvas({-1, 1}), 1);
  step();
  pointer(PointerSample::Kind::TouchMoved, canvas({2.5f, 0.5f}), 2);
  step();
  // The towel was gripped at its centre, so it stands exactly under the finger.
  EXPECT_NEAR(towel.world_position().x, -1, 1e-4) << "the first finger drags";
  EXPECT_NEAR(cutter.world_position().x, 2, 1e-4) << "the second finger does nothing";

  pointer(PointerSample::Kind::TouchEnded, canvas({-1, 1}), 1);
  step();
  EXPECT_NEAR(towel.world_position().x, -2, 1e-4) << "back where it was picked up";
  EXPECT_NEAR(towel.world_position().y, 0, 1e-4);
}

TEST_F(SpaDragTest, DownEffectRunsTheJetsWhileHeldAndLeavesItsObjectInPlace) {
  // The test gives the effect no reference to the jets; the behaviour has to find them itself.
  eng::Object& jet1 = engine_.create_object("Shower_Particle1");
  eng::Object& jet2 = engine_.create_object("Shower_Particle2");
  auto& fx1 = jet1.add<eng::ParticleEffect>();
  auto& fx2 = jet2.add<eng::ParticleEffect>();
  eng::Object& tap = tool("Tap", {1, 1});
  auto& effect = tap.add<Down_Effect>();
  int downs = 0, ups = 0;
  effect.ActionDownEvent.push_back([&] { ++downs; });
  effect.ActionUpEvent.push_back([&] { ++ups; });
  step();
  EXPECT_FALSE(engine_.input().multi_touch());

  pointer(PointerSample::Kind::TouchBegan, canvas({1.2f, 0.9f}), 1);
  step();
  EXPECT_TRUE(fx1.emitting());
  EXPECT_TRUE(fx2.emitting());
  // The offset is the object's position less the finger's: 1 - 1.2 = -0.2.
  EXPECT_NEAR(effect.offset.x, -0.2f, 1e-4);
  pointer(PointerSample::Kind::TouchMoved, canvas({2, 2}), 1);
  step();
  EXPECT_NEAR(tap.world_position().x, 1, 1e-4) << "the water runs; the object stays";
  pointer(PointerSample::Kind::TouchEnded, canvas({2, 2}), 1);
  step();
  EXPECT_FALSE(fx1.emitting());
  EXPECT_FALSE(fx2.emitting());
  // The move between press and release must raise neither event again.
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
}

}  // namespace
