/*
 * Runs coroutines owned by scene components and checks in which frame each step happens. The
 * components append marks such as "b@6", text and frame number, to a trace; a test starts a
 * routine, advances the engine by frames and compares the trace with the number of routines still
 * held. Errors that escape a routine go to the global log, so tests that read it clear it first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/time/routine.h"

using namespace eng;

namespace {

// Covers a timed wait, a nested routine and an escaping error, all recorded in one trace.
struct Stepper : Behaviour {
  std::vector<std::string> trace;
  Routine steps() {
    trace.push_back("a@" + std::to_string(engine().clock().frame()));
    co_await wait(0.1);
    trace.push_back("b@" + std::to_string(engine().clock().frame()));
    // The parent continues in the same frame in which the child finishes, so "c" and "d" carry the
    // same number.
    co_await inner();
    trace.push_back("d@" + std::to_string(engine().clock().frame()));
  }
  Routine inner() {
    co_await next_frame();
    trace.push_back("c@" + std::to_string(engine().clock().frame()));
  }
  Routine boom() {
    co_await next_frame();
    throw std::runtime_error("kaput");
  }
};

TEST(Routine, WaitsResumeOnFirstFrameAtOrPastTheirTime) {
  Engine e;
  auto& o = e.create_object("Owner");
  auto& s = o.add<Stepper>();
  s.start_routine(s.steps());
  // The part before the first wait runs inside start_routine, before any frame has passed.
  ASSERT_EQ(s.trace, std::vector<std::string>{"a@0"});
  e.run_frames(5);
  // 0.1 s at 60 Hz: frame 6 is the first whose time (100000 us) reaches it.
  EXPECT_EQ(s.trace, std::vector<std::string>{"a@0"});
  e.frame();
  EXPECT_EQ(s.trace, (std::vector<std::string>{"a@0", "b@6"}));
  // The child starts in frame 6 and waits for the next one, so two more frames are enough to
  // finish both routines and bring the count to zero.
  e.run_frames(2);
  EXPECT_EQ(s.trace, (std::vector<std::string>{"a@0", "b@6", "c@7", "d@7"}));
  EXPECT_EQ(e.routines().count(), 0u);
}

// left is the number of routines remaining one frame after the action. steps() waits 0.1 s, or six
// frames, so it can't have finished by then: a count of 0 means that the action ended it.
TEST(Routine, StopsWithItsOwnerButNotWhenDisabled) {
  struct Case { const char* what; void (*act)(Engine&, Object&, Stepper&); std::size_t left; };
  const Case cases[] = {
      {"disable", [](Engine&, Object&, Stepper& s) { s.set_enabled(false); }, 1},
      {"deactivate", [](Engine&, Object& o, Stepper&) { o.set_active(false); }, 0},
      {"destroy", [](Engine& e, Object& o, Stepper&) { e.destroy(&o); }, 0},
  };
  for (const auto& c : cases) {
    Engine e;
    auto& o = e.create_object("Owner");
    auto& s = o.add<Stepper>();
    s.start_routine(s.steps());
    c.act(e, o, s);
    e.frame();
    EXPECT_EQ(e.routines().count(), c.left) << c.what;
  }
}

// boom() throws in frame 1 while steps() is still waiting. The second routine must reach its last
// mark in frame 7 as if nothing had happened, and the log must name the owner as well as the
// error.
TEST(Routine, EscapingErrorIsLoggedAndStopsOnlyThatRoutine) {
  Engine e;
  log().clear();
  auto& o = e.create_object("Owner");
  auto& s = o.add<Stepper>();
  s.start_routine(s.boom());
  s.start_routine(s.steps());
  e.run_frames(10);
  EXPECT_TRUE(log().contains("routine of Owner"));
  EXPECT_TRUE(log().contains("kaput"));
  EXPECT_EQ(s.trace.back(), "d@7");
}

}  // namespace

namespace {

// Routines for the remaining kinds of wait and for errors and deactivation. A "never" mark stands
// after a point the tests expect not to be passed, so its presence in a trace is a failure.
struct Waiter : Behaviour {
  std::vector<std::string> trace;
  bool go = false;
  void mark(const std::string& what) { trace.push_back(what + "@" + std::to_string(engine().clock().frame())); }
  Routine until_go() {
    // The predicate captures this and is called again in later frames, so the component has to
    // outlive the wait.
    co_await wait_until([this] { return go; });
    mark("go");
  }
  Routine real(double s) {
    co_await wait_realtime(s);
    mark("real");
  }
  Routine inner_boom() {
    co_await next_frame();
    throw std::runtime_error("inner kaput");
  }
  Routine catches_child() {
    try {
      co_await inner_boom();
    } catch (const std::runtime_error& e) {
      mark(std::string("caught ") + e.what());
    }
    // The language forbids co_await inside a catch handler, so the routine waits only after
    // leaving it. This also shows that it goes on normally after the caught error.
    co_await next_frame();
    mark("after");
  }
  Routine lets_child_throw() {
    co_await inner_boom();
    mark("never");
  }
  Routine long_wait() {
    co_await wait(1.0);
    mark("never");
  }
  Routine hides_itself() {
    co_await next_frame();
    // Deactivating the owner doesn't cut the routine off in the middle of a step; the next line
    // still runs, and the wait after it is where the routine ends.
    object().set_active(false);
    mark("same step");
    co_await next_frame();
    mark("never");
  }
};

TEST(Routine, WaitUntilResumesOnTheFirstLaterFrameThePredicateHolds) {
  Engine e;
  auto& w = e.create_object("Owner").add<Waiter>();
  w.go = true;  // already true: still not in the frame the wait began
  w.start_routine(w.until_go());
  EXPECT_TRUE(w.trace.empty());
  e.frame();
  EXPECT_EQ(w.trace, std::vector<std::string>{"go@1"});

  w.trace.clear();
  w.go = false;
  // This wait starts in frame 1. Three frames with go unset bring the clock to 4, so the predicate
  // first holds in frame 5.
  w.start_routine(w.until_go());
  e.run_frames(3);
  EXPECT_TRUE(w.trace.empty());
  w.go = true;
  e.frame();
  EXPECT_EQ(w.trace, std::vector<std::string>{"go@5"});
}

// Half a second is 30 frames here: nothing after 29, then the mark in frame 30.
TEST(Routine, RealTimeWaitCountsTheSecondClock) {
  Engine e;
  auto& w = e.create_object("Owner").add<Waiter>();
  w.start_routine(w.real(0.5));
  e.run_frames(29);
  EXPECT_TRUE(w.trace.empty());
  e.frame();
  EXPECT_EQ(w.trace, std::vector<std::string>{"real@30"});
}

// Both parents see the child's error in frame 1. The one that catches it goes on to frame 2 and
// logs nothing, so the single log line belongs to the one that lets it through.
TEST(Routine, ChildErrorReachesTheParentAndIsLoggedWhenUncaught) {
  Engine e;
  log().clear();
  auto& w = e.create_object("Owner").add<Waiter>();
  w.start_routine(w.catches_child());
  w.start_routine(w.lets_child_throw());
  e.run_frames(3);
  EXPECT_EQ(w.trace, (std::vector<std::string>{"caught inner kaput@1", "after@2"}));
  EXPECT_EQ(log().lines().size(), 1u);
  EXPECT_TRUE(log().contains("routine of Owner"));
  EXPECT_TRUE(log().contains("inner kaput"));
  EXPECT_EQ(e.routines().count(), 0u);
}

// Both routines wait a full second and no frame runs, so only the load can lower the count. The
// object kept across loads keeps its routine.
TEST(Routine, SceneUnloadStopsTheRoutinesOfItsObjects) {
  Engine e;
  auto& kept = e.create_object("Kept").add<Waiter>();
  e.keep_across_loads(&kept.object());
  kept.start_routine(kept.long_wait());
  auto& w = e.create_object("Owner").add<Waiter>();
  w.start_routine(w.long_wait());
  ASSERT_EQ(e.routines().count(), 2u);

  // The process id keeps test runs at the same time from sharing a file.
  auto file = std::filesystem::temp_directory_path() / ("salon-routine-unload-" + std::to_string(::getpid()) + ".json");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(file) << R"({"name": "empty", "objects": []})";
  ASSERT_TRUE(e.load_file_now(file));
  std::filesystem::remove(file);
  EXPECT_EQ(e.routines().count(), 1u);
  EXPECT_EQ(e.routines().count_owned_by(&kept), 1u);
}

TEST(Routine, DeactivatingItsOwnObjectEndsItAtTheNextWait) {
  Engine e;
  auto& w = e.create_object("Owner").add<Waiter>();
  w.start_routine(w.hides_itself());
  e.run_frames(4);
  EXPECT_EQ(w.trace, std::vector<std::string>{"same step@1"});
  EXPECT_EQ(e.routines().count(), 0u);
  // Activating the object again doesn't revive the ended routine; the trace stays at one mark.
  w.object().set_active(true);
  e.run_frames(2);
  EXPECT_EQ(w.trace.size(), 1u);
}

TEST(Routine, CannotBeStartedOnAnInactiveObject) {
  Engine e;
  auto& o = e.create_object("Owner");
  auto& w = o.add<Waiter>();
  o.set_active(false);
  w.start_routine(w.long_wait());
  EXPECT_EQ(e.routines().count(), 0u);
}

}  // namespace
