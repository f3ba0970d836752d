// Eases, the six tween kinds, replacement, kill and complete, delays, loops and scene tweens.
#include <gtest/gtest.h>

#include "helpers/engine_harness.h"
#include "platform/render/sprite.h"
#include "platform/scene/registry.h"
#include "platform/tween/scene_tweens.h"
#include "platform/tween/tween.h"

using namespace eng;
using eng::testing::EngineTest;

namespace {

// Both ends are pinned even for the back eases, which leave the 0 to 1 range in between. A tween
// could otherwise jump when it starts or stop beside its target.
TEST(Ease, EveryEaseMapsZeroToZeroAndOneToOne) {
  for (Ease e : {Ease::Default, Ease::Linear, Ease::OutBack, Ease::InBack, Ease::OutQuad}) {
    EXPECT_FLOAT_EQ(ease_value(e, 0), 0) << static_cast<int>(e);
    EXPECT_FLOAT_EQ(ease_value(e, 1), 1) << static_cast<int>(e);
  }
}

// Scans t from 0.01 to 0.99 and keeps the extremes. The 0.05 margins ask for a real overshoot,
// above 1 for OutBack and below 0 for InBack, not a rounding error.
TEST(Ease, BackEasesLeaveTheRangeOnTheirSide) {
  float top = 0, bottom = 1;
  for (int i = 1; i < 100; ++i) {
    float t = static_cast<float>(i) / 100;
    top = std::max(top, ease_value(Ease::OutBack, t));
    bottom = std::min(bottom, ease_value(Ease::InBack, t));
  }
  EXPECT_GT(top, 1.05f);
  EXPECT_LT(bottom, -0.05f);
}

TEST(Ease, DefaultIsOutQuad) {
  for (float t : {0.1f, 0.25f, 0.5f, 0.9f}) EXPECT_FLOAT_EQ(ease_value(Ease::Default, t), ease_value(Ease::OutQuad, t));
  // OutQuad is 1 - (1 - t)^2, so half the time gives 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(ease_value(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(ease_value(Ease::Linear, 0.3f), 0.3f);
  // An empty name means the default ease, while an unknown one gives no value, so a caller can
  // tell an omitted ease from a misspelt one.
  EXPECT_EQ(ease_from_name(""), Ease::Default);
  EXPECT_EQ(ease_from_name("out-back"), Ease::OutBack);
  EXPECT_EQ(ease_from_name("wobble"), std::nullopt);
}

class TweenTest : public EngineTest {
 protected:
  // The sprite starts black and opaque, so a fade to 0 has a full unit of alpha to travel.
  Object& thing() {
    auto& o = engine_.create_object("Thing");
    o.add<Sprite>().color = {0, 0, 0, 1};
    return o;
  }
  TweenSystem& tweens() { return engine_.tweens(); }
  // Compares all four components, so those a kind does not use must read as 0, as the expected
  // values in the tables do.
  static void expect_value(Object& o, TweenKind k, TweenValue want, const char* when) {
    TweenValue got = TweenSystem::current_value(o, k);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << when << " component " << i;
  }
};

TEST_F(TweenTest, EachKindMovesItsValueLinearlyToTheEnd) {
  // Each half is the midpoint between the object's starting value and the target. Scale starts at
  // (1, 1), so a target of (3, 2) gives (2, 1.5); Color starts at (0, 0, 0, 1), so its alpha is
  // 0.5 half way to 0.
  struct Case { TweenKind kind; TweenValue to, half; };
  const Case cases[] = {
      {TweenKind::LocalMove, {4, -2, 0, 0}, {2, -1, 0, 0}},
      {TweenKind::WorldMove, {14, 2, 0, 0}, {12, 1, 0, 0}},  // the parent sits at (10, 0)
      {TweenKind::LocalRotate, {90, 0, 0, 0}, {45, 0, 0, 0}},
      {TweenKind::Scale, {3, 2, 0, 0}, {2, 1.5f, 0, 0}},
      {TweenKind::Alpha, {0, 0, 0, 0}, {0.5f, 0, 0, 0}},
      {TweenKind::Color, {1, 0.5f, 0, 0}, {0.5f, 0.25f, 0, 0.5f}},
  };
  auto& parent = engine_.create_object("Parent");
  parent.set_local_position(Vec2{10, 0});
  for (const auto& c : cases) {
    auto& o = engine_.create_object("Thing", &parent);
    o.add<Sprite>().color = {0, 0, 0, 1};
    tweens().start(o, c.kind, c.to, 1.0, Ease::Linear);
    // The harness steps 60 frames a second, so 30 frames are half of the one-second tween.
    engine_.run_frames(30);
    expect_value(o, c.kind, c.half, "half way");
    engine_.run_frames(30);
    expect_value(o, c.kind, c.to, "end");
    EXPECT_FALSE(tweens().running(o, c.kind));
  }
}

// The move is at x = 5 after 30 frames. Its replacement runs from there to 0 over a full second,
// so 30 frames later x is 2.5; starting from the old target of 10 would give 5. The count of 2 is
// the fade plus the new move, and the replaced tween's completion must not run.
TEST_F(TweenTest, ANewTweenOfTheSameKindReplacesTheRunningOneFromTheCurrentValue) {
  auto& o = thing();
  int first_done = 0;
  tweens().move_local(o, Vec2{10, 0}, 1.0, Ease::Linear).on_complete([&] { ++first_done; });
  tweens().fade(o, 0, 1.0, Ease::Linear);  // another kind runs on
  engine_.run_frames(30);
  tweens().move_local(o, Vec2{0, 0}, 1.0, Ease::Linear);
  EXPECT_EQ(tweens().count(), 2u);
  engine_.run_frames(30);
  EXPECT_NEAR(o.local_position().x, 2.5f, 1e-4);
  engine_.run_frames(40);
  EXPECT_EQ(first_done, 0);
  EXPECT_NEAR(o.local_position().x, 0, 1e-4);
  EXPECT_NEAR(o.get<Sprite>()->color.a, 0, 1e-4);
}

TEST_F(TweenTest, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
  struct Case { bool complete; float x; int completions; };
  for (auto [complete, x, completions] : {Case{false, 5, 0}, Case{true, 10, 1}}) {
    auto& o = thing();
    int done = 0;
    tweens().move_local(o, Vec2{10, 0}, 1.0, Ease::Linear).on_complete([&] { ++done; });
    engine_.run_frames(30);
    if (complete) tweens().complete(o, TweenKind::LocalMove);
    else tweens().kill(o, TweenKind::LocalMove);
    // Sixty more frames would carry a surviving tween past its end, so x = 5 shows the kill held,
    // and a count of 1 shows that complete() does not report a second time.
    engine_.run_frames(60);
    EXPECT_NEAR(o.local_position().x, x, 1e-4) << complete;
    EXPECT_EQ(done, completions) << complete;
    EXPECT_FALSE(tweens().running(o, TweenKind::LocalMove));
  }
}

// The delay ends after 30 frames with x at 2, so half of the remaining 8 units brings it to 6. Had
// the start been taken when the tween was created, x would be 5.
TEST_F(TweenTest, DelayHoldsTheStartAndTakesTheValueWhenItEnds) {
  auto& o = thing();
  tweens().move_local(o, Vec2{10, 0}, 1.0, Ease::Linear).delay(0.5);
  engine_.run_frames(15);
  o.set_local_position(Vec2{2, 0});  // moved by someone else during the delay
  engine_.run_frames(15);
  EXPECT_NEAR(o.local_position().x, 2, 1e-4);
  engine_.run_frames(30);
  EXPECT_NEAR(o.local_position().x, 6, 1e-4);
  engine_.run_frames(30);
  EXPECT_NEAR(o.local_position().x, 10, 1e-4);
}

TEST_F(TweenTest, LoopsRepeatAndYoyoComesBack) {
  // The loop count is the total number of passes, and -1 repeats without end. For example, 195
  // frames are 3.25 passes: with yoyo the fourth runs backwards, so a quarter of it gives 7.5.
  // Without yoyo, 615 frames are 10.25 passes, giving 2.5. A finished plain loop rests at 10, a
  // finished yoyo of two at 0.
  struct Case { int loops; bool yoyo; int frames; float x; bool running; };
  const Case cases[] = {
      {2, false, 90, 5, true},    {2, false, 120, 10, false}, {2, true, 90, 5, true},
      {2, true, 120, 0, false},   {-1, true, 195, 7.5f, true}, {-1, false, 615, 2.5f, true},
  };
  for (const auto& c : cases) {
    auto& o = thing();
    tweens().move_local(o, Vec2{10, 0}, 1.0, Ease::Linear).loops(c.loops, c.yoyo);
    engine_.run_frames(c.frames);
    EXPECT_NEAR(o.local_position().x, c.x, 1e-3) << c.loops << " " << c.yoyo << " " << c.frames;
    EXPECT_EQ(tweens().running(o, TweenKind::LocalMove), c.running) << c.loops << " " << c.yoyo << " " << c.frames;
    // The endless cases would otherwise keep running through the cases after them.
    tweens().kill_all(o);
  }
}

TEST_F(TweenTest, ATweenDiesWithItsTarget) {
  auto& parent = engine_.create_object("Parent");
  auto& child = engine_.create_object("Child", &parent);
  int done = 0;
  tweens().scale_to(child, {2, 2}, 1.0).on_complete([&] { ++done; });
  tweens().rotate_local(parent, 30, 1.0).on_complete([&] { ++done; });
  engine_.run_frames(10);
  engine_.destroy(&parent);
  // Together with the first 10 frames this passes the one-second duration, so a tween that
  // outlived its target would have completed by now.
  engine_.run_frames(70);
  EXPECT_EQ(tweens().count(), 0u);
  EXPECT_EQ(done, 0);
}

// A completion that starts the next leg (often enough to move the tweens' storage) and a freed
// target whose memory a new object may take.
TEST_F(TweenTest, ACompletionChainsTheNextLegAndAFreedTargetsTweenNeverReachesItsSuccessor) {
  auto& o = thing();
  // Children: freed with their parent, which is all the engine hears of.
  auto& parent = engine_.create_object("Parent");
  for (int i = 0; i < 40; ++i) {
    auto& other = engine_.create_object("Other", &parent);
    other.add<Sprite>();
    // Ten seconds is far longer than the test runs, so these tweens cannot end by themselves and
    // hide a failure to drop them.
    tweens().rotate_local(other, 90, 10.0);
  }
  int legs = 0;
  // The function captures itself, the counter and the object by reference, so they must outlive
  // every frame that can run a completion. The third call raises legs to 3 and starts nothing
  // more.
  std::function<void()> next = [&] {
    if (++legs < 3) tweens().move_local(o, Vec2{10.0f * float(legs + 1), 0}, 0.5, Ease::Linear).on_complete(next);
  };
  tweens().move_local(o, Vec2{10, 0}, 0.5, Ease::Linear).on_complete(next);
  // The first leg takes 30 frames, and 15 more are half of the second: 10 + 5 = 15. The 0.5
  // tolerance covers one frame of travel, about 0.33, in when the chained leg begins.
  engine_.run_frames(45);
  EXPECT_EQ(legs, 1);
  EXPECT_NEAR(o.local_position().x, 15, 0.5f) << "the second leg runs from the first's end";
  engine_.run_frames(50);
  EXPECT_EQ(legs, 3);
  EXPECT_NEAR(o.local_position().x, 30, 1e-4);

  engine_.destroy(&parent);
  engine_.frame();
  std::vector<Object*> fresh;
  // As many objects as were freed, with the same component, give the old addresses a good chance
  // of being used again.
  for (int i = 0; i < 40; ++i) {
    fresh.push_back(&engine_.create_object("Fresh"));
    fresh.back()->add<Sprite>();
  }
  engine_.run_frames(10);
  for (Object* f : fresh) {
    EXPECT_FALSE(tweens().running(*f, TweenKind::LocalRotate));
    EXPECT_EQ(f->local_rotation(), 0);
  }
  // Only about 106 of the 600 frames those rotations need have passed, so they can be gone only
  // because their targets died.
  EXPECT_EQ(tweens().count(), 0u);
}

// The controller named by a scene tween's completion.
struct TweenListener : Behaviour {
  // Static because the scene creates the component and the test holds no pointer to it; the
  // fixture sets it back to 0 for each test.
  static inline int done = 0;
  void on_done() { ++done; }
};
// The initialiser runs before the tests do, so the type name and its operation are known when the
// fixture loads a scene that names them.
const bool listener_registered = [] {
  TypeBuilder<TweenListener>("TweenTestListener").op("Done", &TweenListener::on_done);
  return true;
}();

class SceneTweenTest : public EngineTest {
 protected:
  // Only the spin tween has autoplay; slide waits for play(). The load is checked with EXPECT
  // because a fatal ASSERT cannot be used in a constructor.
  SceneTweenTest() {
    TweenListener::done = 0;
    nlohmann::json slide = {{"id", "slide"}, {"target", "Box"}, {"kind", "move"}, {"to", {10, 0}}, {"duration", 1},
                            {"ease", "linear"}, {"on_complete", {{"target", "Controller"}, {"op", "Done"}}}};
    nlohmann::json spin = {{"id", "spin"}, {"target", "Wheel"}, {"kind", "rotate"}, {"to", 90}, {"duration", 1},
                           {"ease", "linear"}, {"autoplay", true}};
    EXPECT_TRUE(load(1, {{"name", "tweens"},
                         {"objects",
                          {{{"name", "Box"}},
                           {{"name", "Wheel"}},
                           {{"name", "Controller"}, {"components", {{{"type", "TweenTestListener"}}}}}}},
                         {"tweens", {slide, spin}}}));
    box = engine_.find("Box");
  }
  SceneTweens& st() { return engine_.scene_tweens(); }
  Object* box = nullptr;
};

TEST_F(SceneTweenTest, PlayPauseAndResumeByIdThenTheCompletionOperationRuns) {
  ASSERT_NE(box, nullptr);
  engine_.run_frames(30);
  EXPECT_EQ(box->local_position().x, 0) << "not autoplay";
  EXPECT_EQ(st().play("slide"), 1);
  engine_.run_frames(30);
  EXPECT_NEAR(box->local_position().x, 5, 1e-4);
  st().pause("slide");
  EXPECT_FALSE(st().playing("slide"));
  engine_.run_frames(30);
  EXPECT_NEAR(box->local_position().x, 5, 1e-4);
  // Playing a paused tween goes on from x = 5 instead of restarting. The 30 paused frames do not
  // count: 30 + 29 leaves it one frame short, and the next frame lands on 10 and runs the
  // operation once.
  st().play("slide");
  engine_.run_frames(29);
  EXPECT_EQ(TweenListener::done, 0);
  engine_.frame();
  EXPECT_NEAR(box->local_position().x, 10, 1e-4);
  EXPECT_EQ(TweenListener::done, 1);
}

TEST_F(SceneTweenTest, AutoplayStartsAtLoadAndUnknownIdsAreLoggedOnce) {
  engine_.run_frames(30);
  EXPECT_NEAR(engine_.find("Wheel")->local_rotation(), 45, 1e-3);
  EXPECT_EQ(st().play("nope"), 0);
  EXPECT_EQ(st().pause("nope"), 0);
  // play() and pause() both met the unknown id, yet one line is logged for the two.
  EXPECT_EQ(log_count("unknown scene tween 'nope' in scene tweens"), 1);
}

}  // namespace
