// One frame's steps in order, lists changed while walked, and the integer clock.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "helpers/engine_harness.h"
#include "helpers/prefs_gate.h"
#include "platform/backend/view.h"
#include "platform/physics/box_area.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite.h"
#include "platform/scene/registry.h"
#include "platform/tween/tween.h"

using namespace eng;
using eng::testing::EngineTest;

namespace {

// Hooks run inside objects the engine owns and cannot reach the fixture, so they report through
// these pointers. FrameTest sets them for the length of one test.
std::vector<std::string>* g_trace = nullptr;
std::map<std::string, int>* g_updates = nullptr;
// Does nothing for an empty note or when no trace is set, so a Probe with no texts can sit on any
// object without adding to the order.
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
    // Resumes in the frame that follows the start of the routine, after the updates, which gives
    // the routine its own place in the trace.
    co_await next_frame();
    note("routine");
  }
};

// Lives in the scene that the frame loads at its end.
struct Arrival : Behaviour {
  void awake() override { note("scene load"); }
};
// The constant exists for its initialiser: it registers the type before any test runs, so that a
// scene file can name it.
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
  // The pointers are cleared before the trace and the map are destroyed, so a hook that runs while
  // the engine is torn down finds null and not a dead list.
  ~FrameTest() override {
    g_trace = nullptr;
    g_updates = nullptr;
  }
  std::vector<std::string> trace;
  std::map<std::string, int> updates;
};

TEST_F(FrameTest, StepsRunInTheDocumentedOrder) {
  // Scene 2 holds one object whose awake writes the last note, which shows when in the frame the
  // load takes place.
  write_scene(2, {{"name", "next"}, {"objects", {{{"name", "Arrival"}, {"components", {{{"type", "FrameTestArrival"}}}}}}}});

  auto& hit = engine_.create_object("Hit");
  hit.add<BoxArea>();
  auto& p = hit.add<Probe>();
  p.start_note = "start";
  p.update_note = "update";
  p.start_routine(p.next_frame_note());

  auto& a = engine_.create_object("TriggerA");
  // The boxes at x = 3 and x = 3.2 overlap each other and are clear of the one at the origin. Only
  // TriggerA has a Probe, so the overlap is noted once.
  a.set_local_position(Vec2{3, 0});
  a.add<BoxArea>().set_trigger(true);
  a.add<Probe>();
  auto& b = engine_.create_object("TriggerB");
  b.set_local_position(Vec2{3.2f, 0});
  b.add<BoxArea>().set_trigger(true);

  auto& doomed = engine_.create_object("Doomed");
  doomed.add<Probe>().destroy_note = "removal";
  // Destroyed before the frame begins, yet on_destroy is expected near its end: removal is put off
  // to a step of its own.
  engine_.destroy(&doomed);

  // A length of 0.001 s is shorter than one frame, so the tween completes within this single step.
  engine_.tweens().move_local(engine_.create_object("Mover"), Vec2{1, 0}, 0.001).on_complete([] { note("tween"); });
  // Asked for before the step, but the load must wait until everything else in the frame is done.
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
// Registered under this name so that the scene written by the next test can attach it.
const bool labeller_registered = [] {
  TypeBuilder<Labeller>("FrameTestLabeller");
  return true;
}();

// Draws, and keeps every label text of every picture it was given.
struct PictureLog : HeadlessBackend {
  std::vector<std::vector<std::string>> pictures;
  // The headless base must be told to draw, or no pictures would be handed over to compare.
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
  // The engine takes ownership of the backend, so a plain reference is kept to read the pictures
  // later.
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
  // Picture 0 belongs to the scene before the load. Both later ones must show \"tip\", because an
  // empty label would mean the scene was drawn before its start hooks ran.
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
    // Cleared after the call, so the change happens in one frame only and later frames show its
    // effects.
    act = nullptr;
  }
};
// Counts updates by object name, so that counts outlive destroyed objects.
struct Counter : Behaviour {
  // Needs g_updates, which is set only inside a FrameTest.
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
  // Start hooks run in this frame; clearing the counts afterwards lets the next frame be counted
  // alone.
  engine_.frame();  // everything has started
  updates.clear();

  // Victim, Sleeper and Keeper come after the meddler in the walk, so these changes hit objects
  // whose turn is still to come. Keeping Keeper and the meddler itself also alters the list of
  // roots under the walk.
  m.act = [&](Object& self) {
    engine_.destroy(&victim);
    sleeper.set_active(false);
    engine_.create_object("Born").add<Counter>();
    engine_.keep_across_loads(&keeper);
    engine_.keep_across_loads(&self);
  };
  engine_.frame();
  // Each survivor counts exactly once: a walk upset by the shrinking list would miss After or
  // Keeper, or visit one twice.
  EXPECT_EQ(updates, (std::map<std::string, int>{{"Before", 1}, {"Meddler", 1}, {"After", 1}, {"Keeper", 1}}))
      << "destroyed and deactivated objects are out of play at once; a new one waits for its start";
  EXPECT_TRUE(keeper.kept_across_loads());
  EXPECT_TRUE(meddler.kept_across_loads());
  engine_.frame();
  // The counts were not cleared, so these are totals over two frames, and Born's 1 is its first
  // update.
  EXPECT_EQ(updates, (std::map<std::string, int>{{"Before", 2}, {"Meddler", 2}, {"After", 2}, {"Keeper", 2}, {"Born", 1}}));
}

// Records each update's object in order.
struct Tracer : Behaviour {
  void update() override { note(object().name); }
};

// The engine keeps its list of updates between frames; every kind of change to the tree made
// between two frames must show in the next one, in hierarchy order.
TEST_F(FrameTest, TheUpdatesFollowChangesMadeBetweenFrames) {
  struct Case {
    const char* what;
    void (*change)(Engine&);
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"nothing changed", [](Engine&) {}, {"A", "A1", "B", "C"}},
      {"behaviour disabled", [](Engine& e) { e.find("B")->get<Tracer>()->set_enabled(false); }, {"A", "A1", "C"}},
      {"parent deactivated", [](Engine& e) { e.find("A")->set_active(false); }, {"B", "C"}},
      {"child added", [](Engine& e) { e.create_object("B1", e.find("B")).add<Tracer>(); },
       {"A", "A1", "B", "B1", "C"}},  // started in this frame's step 4
      {"moved under another parent",
       [](Engine& e) {
         Object* a1 = e.find("A1");
         e.find("C")->add_child(a1->parent()->detach_child(a1));
       },
       {"A", "B", "C", "A1"}},
      {"component removed",
       [](Engine& e) {
         e.find("A")->remove_component(e.find("A")->get<Tracer>());
         e.frame();  // removed at the end of it
       },
       {"A1", "B", "C"}},
      {"destroyed", [](Engine& e) { e.destroy(e.find("B")); }, {"A", "A1", "C"}},
      {"kept across loads", [](Engine& e) { e.keep_across_loads(e.find("A")); }, {"B", "C", "A", "A1"}},
  };
  for (const auto& c : cases) {
    for (const char* name : {"A", "B", "C"}) engine_.create_object(name).add<Tracer>();
    engine_.create_object("A1", engine_.find("A")).add<Tracer>();
    engine_.run_frames(2);  // started, and the list has been used once
    c.change(engine_);
    trace.clear();
    engine_.frame();
    EXPECT_EQ(trace, c.order) << c.what;
    for (const char* name : {"A", "B", "C", "B1"})
      if (Object* o = engine_.find_quiet(name)) engine_.destroy(o);
    while (!engine_.kept_roots().empty()) engine_.destroy(engine_.kept_roots().front().get()), engine_.frame();
    engine_.frame();
  }
}

// A change deep in the tree in the middle of the walk: the walk goes on right after the
// behaviour that made it, and sees what it changed.
TEST_F(FrameTest, AChangeDuringTheWalkResumesRightAfterTheUpdateThatMadeIt) {
  auto& a = engine_.create_object("A");
  a.add<Tracer>();
  auto& deep = engine_.create_object("Deep", &engine_.create_object("Mid", &a));
  deep.add<Tracer>();
  auto& meddler = deep.add<Meddler>();
  engine_.create_object("Sibling", &deep).add<Tracer>();
  auto& b = engine_.create_object("B");
  auto& later = b.add<Tracer>();
  engine_.create_object("C").add<Tracer>();
  engine_.frame();
  later.set_enabled(false);
  engine_.frame();
  meddler.act = [&](Object&) {
    later.set_enabled(true);
    engine_.find("C")->set_active(false);
  };
  trace.clear();
  engine_.frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"A", "Deep", "Sibling", "B"}));
  trace.clear();
  engine_.frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"A", "Deep", "Sibling", "B"}));
}

TEST_F(FrameTest, DeactivatingTheParentStopsTheSiblingsThatFollow) {
  auto& parent = engine_.create_object("Panel");
  auto& first = engine_.create_object("Close", &parent).add<Meddler>();
  auto& next = engine_.create_object("Label", &parent);
  next.add<Counter>();
  // Icon is a child of Label, so the test covers a grandchild of the panel as well as a direct
  // sibling.
  engine_.create_object("Icon", &next).add<Counter>();
  engine_.frame();
  updates.clear();
  // Close was created first and is updated first, so the panel goes inactive before Label and Icon
  // have had their turn.
  first.act = [&](Object& self) { self.parent()->set_active(false); };
  engine_.frame();
  EXPECT_TRUE(updates.empty());
}

TEST_F(FrameTest, KeepingAChildDuringAwakeStillActivatesItsSiblings) {
  struct KeepSelf : Behaviour {
    // Moves the object out of its parent while the parent's children are still being woken, which
    // shortens the list that is being walked.
    void awake() override { engine().keep_across_loads(&object()); }
  };
  struct Awoken : Behaviour {
    bool woke = false;
    void awake() override { woke = true; }
  };
  // The tree is built outside the engine, so no awake runs until adopt_root takes it over. The
  // references stay good because the pointer moves and the objects do not.
  auto root = std::make_unique<Object>("Root");
  root->create_child("Music").add<KeepSelf>();
  auto& sibling = root->create_child("Next").add<Awoken>();
  Object& r = engine_.adopt_root(std::move(root));
  EXPECT_TRUE(sibling.woke);
  ASSERT_EQ(engine_.kept_roots().size(), 1u);
  EXPECT_EQ(engine_.kept_roots()[0]->name, "Music");
  // Music has become a root of its own, which leaves Next as the only child.
  EXPECT_EQ(r.child_count(), 1u);
}

TEST_F(FrameTest, AnObjectMadeAndDestroyedInOneUpdateNeverStarts) {
  struct Spawner : Behaviour {
    void update() override {
      // Without this guard a new Flash would be made in each of the three frames.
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
  // The object was destroyed before its first start was due, so its note must not appear even
  // after further frames.
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(engine_.find_quiet("Flash"), nullptr);
}

TEST(Clock, SixtyFixedFramesAreExactlyOneSecond) {
  // One second does not divide evenly by 60, so steps in whole microseconds must share out the
  // remainder. An hour more, 216000 frames, would reveal even a tiny error in each step.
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
  // The step is given as a fraction, a million microseconds over 30 frames. It comes to 33333 and
  // a third, so here too the remainder must be carried along.
  c.set_fixed_step(1'000'000, 30);
  for (int i = 0; i < 30; ++i) c.advance();
  EXPECT_EQ(c.now(), kMicrosPerSecond);
}

TEST(Clock, VariableStepIsClampedToATenthOfASecond) {
  struct Case { Micros measured, expected; };
  // The rows are an ordinary step, one exactly at the limit, one above it that is cut to 100000,
  // and a negative one that becomes 0, so time never runs backwards.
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
    // Reports a frame of two seconds, far above the limit, to show that the engine's own path is
    // clamped too.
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
  // Without a real display, real time follows the game's steps, so tests that depend on it give
  // the same result at any machine speed.
  EXPECT_EQ(e.real_now(), kMicrosPerSecond);
  e.run_for(0.5);
  // Half a second is added to the full second already run.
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

// --- saved keys at the frame's end ------------------------------------------------------------

// A window: pump() says when the player puts it away.
struct PutAwayBackend : HeadlessBackend {
  bool away = false;
  bool pump(std::vector<PointerSample>& out) override {
    if (std::exchange(away, false)) put_away();
    return HeadlessBackend::pump(out);
  }
};

// A frame in real time never waits for the disk; a game put away waits for it before it stands
// still, and a fixed-step run's frame waits, so that its reports fall on the same frame every run.
TEST(FramePrefs, TheFrameWaitsForTheDiskOnlyWhenPutAwayOrInFixedSteps) {
  prefs_gate::GateStorage::Shared sh;
  auto owned = std::make_unique<PutAwayBackend>();
  PutAwayBackend& window = *owned;
  Engine e(std::move(owned));
  e.clock().set_variable();
  e.set_prefs(std::make_unique<PrefStore>(std::make_unique<prefs_gate::GateStorage>(&sh)));
  std::vector<long> reported_at;
  e.prefs().set_write_hook([&](const std::string&, int32_t) { reported_at.push_back(e.clock().frame()); });
  e.prefs().set("Coins", 5);
  e.frame();  // the gate is shut: a wait would hang here
  EXPECT_FALSE(e.prefs().saved());
  sh.open(1);
  window.away = true;
  e.frame();
  EXPECT_TRUE(e.prefs().saved()) << "saved before the window goes to the background";
  EXPECT_EQ(sh.saves().size(), 1u);

  e.clock().set_fixed_step(1, 60);
  sh.open(100);
  for (int i = 0; i < 3; ++i) {
    e.prefs().set("Coins", 6 + i);
    e.frame();
    ASSERT_EQ(reported_at.size(), 2u + i);
    EXPECT_EQ(reported_at.back(), e.clock().frame()) << "reported in the frame that set it";
  }
}

}  // namespace
