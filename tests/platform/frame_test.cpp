// One frame's steps in order, lists changed while walked, and the integer clock.
#include <gtest/gtest.h>

#include <map>

#include "helpers/engine_harness.h"
#include "platform/backend/view.h"
#include "platform/physics/box_area.h"
#include "platform/render/sprite.h"
#include "platform/scene/registry.h"
#include "platform/tween/tween.h"

using namespace eng;
using eng::testing::EngineTest;

namespace {

std::vector<std::string>* g_trace = nullptr;
std::map<std::string, int>* g_updates = nullptr;
void note(const std::string& s) {
  if (g_trace && !s.empty()) g_trace->push_back(s);
}

// Records the hooks it is told to; the rest stay silent so that one frame reads as one line.
struct Probe : Behaviour {
  std::string start_note, update_note, destroy_note;
  void start() override { note(start_note); }
  void update() override { note(update_note); }
  void on_destroy() override { note(destroy_note); }
  void on_pointer_down(const PointerEvent&) override { note("pointer down"); }
  void on_overlap_begin(BoxArea&, BoxArea&) override { note("overlap begin"); }
  Routine next_frame_note() {
    co_await next_frame();
    note("routine");
  }
};

// Lives in the scene that the frame loads at its end.
struct Arrival : Behaviour {
  void awake() override { note("scene load"); }
};
const bool arrival_registered = [] {
  TypeBuilder<Arrival>("FrameTestArrival");
  return true;
}();

class FrameTest : public EngineTest {
 protected:
  FrameTest() {
    g_trace = &trace;
    g_updates = &updates;
  }
  ~FrameTest() override {
    g_trace = nullptr;
    g_updates = nullptr;
  }
  std::vector<std::string> trace;
  std::map<std::string, int> updates;
};

TEST_F(FrameTest, StepsRunInTheDocumentedOrder) {
  write_scene(2, {{"name", "next"}, {"objects", {{{"name", "Arrival"}, {"components", {{{"type", "FrameTestArrival"}}}}}}}});

  auto& hit = engine_.create_object("Hit");
  hit.add<BoxArea>();
  auto& p = hit.add<Probe>();
  p.start_note = "start";
  p.update_note = "update";
  p.start_routine(p.next_frame_note());

  auto& a = engine_.create_object("TriggerA");
  a.set_local_position(Vec2{3, 0});
  a.add<BoxArea>().set_trigger(true);
  a.add<Probe>();
  auto& b = engine_.create_object("TriggerB");
  b.set_local_position(Vec2{3.2f, 0});
  b.add<BoxArea>().set_trigger(true);

  auto& doomed = engine_.create_object("Doomed");
  doomed.add<Probe>().destroy_note = "removal";
  engine_.destroy(&doomed);

  engine_.tweens().move_local(engine_.create_object("Mover"), Vec2{1, 0}, 0.001).on_complete([] { note("tween"); });
  engine_.request_load(2);
  pointer(PointerSample::Kind::MouseDown, {0, 0});
  step();

  EXPECT_EQ(trace, (std::vector<std::string>{"pointer down", "overlap begin", "start", "update", "routine", "tween",
                                             "removal", "scene load"}));
  EXPECT_EQ(engine_.scene().name, "next");
}

// Sets its label when it starts, as a loading screen shows its tip.
struct Labeller : Behaviour {
  void start() override {
    if (auto* t = object().get<TextLabel>()) t->text = "tip";
  }
};
const bool labeller_registered = [] {
  TypeBuilder<Labeller>("FrameTestLabeller");
  return true;
}();

// Draws, and keeps every label text of every picture it was given.
struct PictureLog : HeadlessBackend {
  std::vector<std::vector<std::string>> pictures;
  bool draws() const override { return true; }
  void present(const DrawList& list) override {
    auto& texts = pictures.emplace_back();
    for (auto& item : list.items)
      if (item.kind == DrawItem::Kind::Text) texts.push_back(item.text);
  }
};

TEST_F(FrameTest, ANewSceneIsFirstShownAfterItsStartHooksRan) {
  write_scene(2, {{"name", "next"},
                  {"objects", {{{"name", "Tips"}, {"components", {{{"type", "Text"}, {"text", ""}}, {{"type", "FrameTestLabeller"}}}}}}}});
  auto owned = std::make_unique<PictureLog>();
  PictureLog& screen = *owned;
  engine_.set_backend(std::move(owned));
  engine_.frame();
  ASSERT_EQ(screen.pictures.size(), 1u);
  engine_.request_load(2);
  engine_.frame();  // loads: the last picture stays
  EXPECT_EQ(screen.pictures.size(), 1u);
  engine_.frame();
  engine_.frame();
  ASSERT_EQ(screen.pictures.size(), 3u);
  for (std::size_t i = 1; i < screen.pictures.size(); ++i)
    EXPECT_EQ(screen.pictures[i], (std::vector<std::string>{"tip"})) << "picture " << i;
}

// Changes its siblings from its own update.
struct Meddler : Behaviour {
  std::function<void(Object&)> act;
  int updates = 0;
  void update() override {
    ++updates;
    if (act) act(object());
    act = nullptr;
  }
};
// Counts updates by object name, so that counts outlive destroyed objects.
struct Counter : Behaviour {
  void update() override { ++(*g_updates)[object().name]; }
};

TEST_F(FrameTest, ChangesMadeDuringUpdateNeitherSkipNorRepeat) {
  // Roots: Before, Meddler, After, Victim, Sleeper, Keeper. The meddler destroys, deactivates,
  // creates and keeps across loads (itself too) while the roots are being walked.
  engine_.create_object("Before").add<Counter>();
  auto& meddler = engine_.create_object("Meddler");
  auto& m = meddler.add<Meddler>();
  meddler.add<Counter>();
  engine_.create_object("After").add<Counter>();
  auto& victim = engine_.create_object("Victim");
  victim.add<Counter>();
  auto& sleeper = engine_.create_object("Sleeper");
  sleeper.add<Counter>();
  auto& keeper = engine_.create_object("Keeper");
  keeper.add<Counter>();
  engine_.frame();  // everything has started
  updates.clear();

  m.act = [&](Object& self) {
    engine_.destroy(&victim);
    sleeper.set_active(false);
    engine_.create_object("Born").add<Counter>();
    engine_.keep_across_loads(&keeper);
    engine_.keep_across_loads(&self);
  };
  engine_.frame();
  EXPECT_EQ(updates, (std::map<std::string, int>{{"Before", 1}, {"Meddler", 1}, {"After", 1}, {"Keeper", 1}}))
      << "destroyed and deactivated objects are out of play at once; a new one waits for its start";
  EXPECT_TRUE(keeper.kept_across_loads());
  EXPECT_TRUE(meddler.kept_across_loads());
  engine_.frame();
  EXPECT_EQ(updates, (std::map<std::string, int>{{"Before", 2}, {"Meddler", 2}, {"After", 2}, {"Keeper", 2}, {"Born", 1}}));
}

TEST_F(FrameTest, DeactivatingTheParentStopsTheSiblingsThatFollow) {
  auto& parent = engine_.create_object("Panel");
  auto& first = engine_.create_object("Close", &parent).add<Meddler>();
  auto& next = engine_.create_object("Label", &parent);
  next.add<Counter>();
  engine_.create_object("Icon", &next).add<Counter>();
  engine_.frame();
  updates.clear();
  first.act = [&](Object& self) { self.parent()->set_active(false); };
  engine_.frame();
  EXPECT_TRUE(updates.empty());
}

TEST_F(FrameTest, KeepingAChildDuringAwakeStillActivatesItsSiblings) {
  struct KeepSelf : Behaviour {
    void awake() override { engine().keep_across_loads(&object()); }
  };
  struct Awoken : Behaviour {
    bool woke = false;
    void awake() override { woke = true; }
  };
  auto root = std::make_unique<Object>("Root");
  root->create_child("Music").add<KeepSelf>();
  auto& sibling = root->create_child("Next").add<Awoken>();
  Object& r = engine_.adopt_root(std::move(root));
  EXPECT_TRUE(sibling.woke);
  ASSERT_EQ(engine_.kept_roots().size(), 1u);
  EXPECT_EQ(engine_.kept_roots()[0]->name, "Music");
  EXPECT_EQ(r.child_count(), 1u);
}

TEST_F(FrameTest, AnObjectMadeAndDestroyedInOneUpdateNeverStarts) {
  struct Spawner : Behaviour {
    void update() override {
      if (done) return;
      done = true;
      auto& o = engine().create_object("Flash");
      o.add<Probe>().start_note = "flash started";
      engine().destroy(&o);
    }
    bool done = false;
  };
  engine_.create_object("Spawner").add<Spawner>();
  engine_.run_frames(3);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(engine_.find_quiet("Flash"), nullptr);
}

TEST(Clock, SixtyFixedFramesAreExactlyOneSecond) {
  GameClock c;
  for (int i = 0; i < 60; ++i) c.advance();
  EXPECT_EQ(c.now(), kMicrosPerSecond);
  // Steps of 16666 and 16667 alternate, never drifting.
  for (int i = 0; i < 60 * 3600; ++i) c.advance();
  EXPECT_EQ(c.now(), 3601 * kMicrosPerSecond);
  EXPECT_EQ(c.frame(), 60 * 3601);
}

TEST(Clock, AnotherFixedStepIsExactToo) {
  GameClock c;
  c.set_fixed_step(1'000'000, 30);
  for (int i = 0; i < 30; ++i) c.advance();
  EXPECT_EQ(c.now(), kMicrosPerSecond);
}

TEST(Clock, VariableStepIsClampedToATenthOfASecond) {
  struct Case { Micros measured, expected; };
  const Case cases[] = {{16'000, 16'000}, {100'000, 100'000}, {250'000, 100'000}, {-5, 0}};
  for (auto [measured, expected] : cases) {
    GameClock c;
    c.set_variable();
    c.advance(measured);
    EXPECT_EQ(c.dt(), expected) << measured;
    EXPECT_EQ(c.now(), expected) << measured;
  }
}

TEST(Clock, EngineTakesTheBackendsMeasuredStepWhenVariable) {
  struct Slow : HeadlessBackend {
    Micros measured_frame_time() override { return 2 * kMicrosPerSecond; }
  };
  Engine e(std::make_unique<Slow>());
  e.clock().set_variable();
  e.frame();
  EXPECT_EQ(e.clock().now(), GameClock::kMaxStep);
}

TEST(Clock, HeadlessRealTimeAdvancesWithTheStep) {
  Engine e;
  e.run_frames(60);
  EXPECT_EQ(e.clock().now(), kMicrosPerSecond);
  EXPECT_EQ(e.real_now(), kMicrosPerSecond);
  e.run_for(0.5);
  EXPECT_EQ(e.clock().now(), 1'500'000);
}


// A screen taller than wide (a phone held upright) shows the turn-your-device picture; where time is
// real the game stands still under it and goes on, without a jump, once the screen is landscape.
struct Phone : HeadlessBackend {
  bool upright = false;
  std::vector<DrawList> shown;
  Micros measured_frame_time() override { return 20'000; }
  bool draws() const override { return true; }
  bool held() const override { return upright; }
  void present(const DrawList& list) override { shown.push_back(list); }
};

bool turn_picture(const DrawList& list) {
  return !list.items.empty() && list.items.front().kind == DrawItem::Kind::Rect && list.items.front().bleed;
}

TEST(TurnDevice, OnlyAScreenTallerThanWideAsksToBeTurned) {
  const struct { int w, h; bool turn; } cases[] = {
      {1280, 720, false}, {960, 720, false}, {1680, 720, false}, {720, 720, false},
      {720, 1280, true},  {1080, 1920, true}, {719, 720, true},  {0, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(wants_landscape(c.w, c.h), c.turn) << c.w << " x " << c.h;
}

TEST(TurnDevice, TheGameStandsStillUpright) {
  auto owned = std::make_unique<Phone>();
  Phone& phone = *owned;
  Engine e(std::move(owned));
  e.clock().set_variable();
  e.frame();
  EXPECT_EQ(e.clock().now(), 20'000);
  EXPECT_FALSE(turn_picture(phone.shown.back()));

  phone.upright = true;
  for (int i = 0; i < 50; ++i) e.frame();
  EXPECT_EQ(e.clock().now(), 20'000);  // a second upright is no game time
  EXPECT_TRUE(turn_picture(phone.shown.back()));

  phone.upright = false;
  e.frame();
  EXPECT_EQ(e.clock().now(), 40'000);
  EXPECT_FALSE(turn_picture(phone.shown.back()));
}

TEST(TurnDevice, AFixedStepRunGoesOnUnderThePicture) {
  auto owned = std::make_unique<Phone>();
  Phone& phone = *owned;
  phone.upright = true;
  Engine e(std::move(owned));
  e.run_for(0.5);  // a scripted wait still ends
  EXPECT_EQ(e.clock().now(), 500'000);
  EXPECT_TRUE(turn_picture(phone.shown.back()));
}

}  // namespace
