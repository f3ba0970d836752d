// The small self-running behaviours: timings of their runs and their one-shot rules.
#include <gtest/gtest.h>

#include "platform/backend/headless/headless_backend.h"
#include "platform/physics/box_area.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "spa/BlinkAnimation.h"
#include "spa/Blink_Eyes.h"
#include "spa/BowlMixingAnimation.h"
#include "figure/Drag.h"
#include "spa/Native2DLayerScaler.h"

using namespace eng;

namespace {

// Small sprite and scale behaviours run on a headless engine, and the moments at which their
// visible results change are measured on its game clock. Each test builds its objects, runs a
// frame so that the new behaviours start, and then advances time with first_time or run_for. The
// engine belongs to the fixture, so clock, objects and routines start afresh for each test.
class IdleTest : public ::testing::Test {
 protected:
  IdleTest() : e(std::make_unique<HeadlessBackend>()) {
    auto m = std::make_unique<SpriteManifest>();
    // The sprites differ in name alone, which is enough because the tests compare names.
    for (const char* n : {"f0", "f1", "f2", "f3", "start"}) m->add({n, n, 0, 0, 0, 10, 10, 0, 0, 10, 10});
    e.set_sprites(std::move(m));
  }
  SpriteRef frame(const char* n) { return e.sprites().by_name(n); }
  Object& sprite_object(const char* name) {
    Object& o = e.create_object(name);
    // No animation below has "start" among its frames, so seeing it means that nothing has touched
    // the sprite.
    o.add<Sprite>().sprite = frame("start");
    return o;
  }
  std::string shown(const Object& o) { return o.get<Sprite>()->sprite_name(); }
  // Runs until `seconds` after now, reporting the game time when `pred` first held.
  double first_time(double seconds, const std::function<bool()>& pred) {
    // Time counts from this call, so calls made one after another measure the gaps between
    // changes. The condition is tested after a frame, never before one, which is why callers allow
    // an error of one frame.
    Micros from = e.clock().now();
    while (e.clock().now() - from < seconds_to_micros(seconds)) {
      e.frame();
      if (pred()) return static_cast<double>(e.clock().now() - from) / 1e6;
    }
    // No real time is negative, so a change that never came fails the caller's comparison.
    return -1;
  }
  Engine e;
};

TEST_F(IdleTest, AForwardRunOfFourFramesEndsOnTheLastAfterTwoSeconds) {
  Object& o = sprite_object("Pimple");
  auto& anim = o.add<BlinkAnimation>();
  anim.animArray = {frame("f0"), frame("f1"), frame("f2"), frame("f3")};
  e.frame();  // start runs, and the run with it
  // Two seconds match four waits of half a second, one before each frame. Without the wait before
  // f0, the last frame would already show at 1.5.
  EXPECT_NEAR(first_time(3, [&] { return shown(o) == "f3"; }), 2.0, 1.0 / 60);
  e.run_for(2);
  EXPECT_EQ(shown(o), "f3") << "no loop: it stays on the last frame";
}

TEST_F(IdleTest, EnablingOnceStartsOneRunOnly) {
  Object& o = sprite_object("Pimple");
  auto& anim = o.add<BlinkAnimation>();
  anim.animArray = {frame("f0"), frame("f1")};
  // Switched off before its first frame, the behaviour gets no chance to start a run.
  anim.set_enabled(false);
  e.run_for(2);
  EXPECT_EQ(shown(o), "start") << "disabled: nothing runs";
  anim.set_enabled(true);
  e.frame();
  EXPECT_EQ(e.routines().count_owned_by(&anim), 1u);
  // Off and on again while the run is still waiting must leave one routine, or two runs would
  // write to the same sprite.
  anim.set_enabled(false);
  anim.set_enabled(true);
  e.frame();
  EXPECT_EQ(e.routines().count_owned_by(&anim), 1u);
  // Two frames at half a second each end at 1.0, so by now the routine must be gone as well.
  e.run_for(1.1);
  EXPECT_EQ(shown(o), "f1");
  EXPECT_EQ(e.routines().count_owned_by(&anim), 0u);
}

TEST_F(IdleTest, ABackwardRunShowsTheFramesInReverseOnTheNamedObject) {
  Object& owner = e.create_object("Card");
  Object& shown_on = sprite_object("Loading");
  auto& anim = owner.add<BlinkAnimation>();
  anim.animArray = {frame("f0"), frame("f1")};
  anim.time = 0.5f;
  anim.set_enabled(false);  // no forward run of its own
  // The owner has no sprite of its own. The run has to find its target by name, and it goes on
  // although the behaviour is disabled.
  anim.repeatAnimation("Loading");
  double t1 = first_time(2, [&] { return shown(shown_on) == "f1"; });
  EXPECT_NEAR(t1, 0.5, 1.0 / 60);
  // The search starts where the last one ended, so t0 is a gap and the sum is the time since the
  // run began.
  double t0 = first_time(2, [&] { return shown(shown_on) == "f0"; });
  EXPECT_NEAR(t1 + t0, 1.0, 1.0 / 60);
}

TEST_F(IdleTest, BlinkingShowsAndHidesInTurnsOfSixTenths) {
  Object& o = sprite_object("Twinkle");
  auto* s = o.get<Sprite>();
  // Starting hidden makes the first change a show, so the three measurements alternate between
  // show, hide and show.
  s->set_enabled(false);
  o.add<Blink_Eyes>();
  e.frame();
  EXPECT_NEAR(first_time(2, [&] { return s->enabled(); }), 0.6, 1.0 / 60);
  EXPECT_NEAR(first_time(2, [&] { return !s->enabled(); }), 0.6, 1.0 / 60);
  EXPECT_NEAR(first_time(2, [&] { return s->enabled(); }), 0.6, 1.0 / 60);
}

TEST_F(IdleTest, MixingStartsOnceAndCompletesOnlyAfterTheLastFrame) {
  Object& bowl = sprite_object("Bowl");
  Object& spoon = e.create_object("Spoon");
  spoon.add<Drag>();
  Object& next = e.create_object("Next_Bowl");
  auto& mix = bowl.add<BowlMixingAnimation>();
  mix.animArray = {frame("f0"), frame("f1"), frame("f2")};
  mix.NameOfSprite = "Bowl";
  mix.waitInSeconds = 0.5f;
  e.frame();
  // The limit is taken from the three frames in animArray once the first frame has run.
  ASSERT_EQ(mix.limit, 3);
  mix.StartAnimation();
  mix.StartAnimation();
  // One wait of 0.5 has passed. A second repetition from the repeated call would have raised the
  // counter to 2.
  e.run_for(0.55);
  EXPECT_EQ(mix.counterOfLimit, 1) << "one repetition, not two";
  mix.CompleteAnimation("Spoon", "Next_Bowl", 1, 2, 0.5f);
  // The counter reaches its limit during this wait and the spoon still stays, so a completion
  // asked for too early is dropped and not kept for later.
  e.run_for(3.5);
  EXPECT_NE(spoon.get<Drag>(), nullptr);
  EXPECT_EQ(spoon.world_position().x, 0.0f) << "not all frames shown: nothing moves";
  EXPECT_EQ(mix.counterOfLimit, 3);
  EXPECT_EQ(shown(bowl), "f2");
  mix.StopAnimation();
  EXPECT_TRUE(mix.Flag);
  mix.CompleteAnimation("Spoon", "Next_Bowl", 1, 2, 0.5f);
  // Now the same call works: the spoon loses its Drag and travels, and the numbers 1 and 2 become
  // the local position of Next_Bowl.
  e.run_for(3.2);
  EXPECT_EQ(spoon.get<Drag>(), nullptr);
  EXPECT_NEAR(spoon.world_position().x, 20.0f, 1e-3);
  EXPECT_NEAR(next.local_position().x, 1.0f, 1e-3);
  EXPECT_NEAR(next.local_position().y, 2.0f, 1e-3);
}

TEST_F(IdleTest, TheLayerScalerCopiesTheCanvasScaleTimesAHundred) {
  Object& canvas = e.create_object("Canvas");
  // Different x and y scales show that each axis is copied to its own: 0.01 gives 1 and 0.02 gives
  // 2.
  canvas.set_local_scale({0.01f, 0.02f});
  auto& c = canvas.add<Canvas>();
  Object& layer = e.create_object("Layer");
  layer.add<Native2DLayerScaler>().referenceCanvas = Ref<Canvas>(&c);
  Object& alone = e.create_object("Alone");
  alone.set_local_scale({3, 3});
  alone.add<Native2DLayerScaler>();
  e.frame();
  EXPECT_FLOAT_EQ(layer.local_scale().x, 1.0f);
  EXPECT_FLOAT_EQ(layer.local_scale().y, 2.0f);
  EXPECT_FLOAT_EQ(alone.local_scale().x, 3.0f) << "no canvas: left as it was";
}

}  // namespace
