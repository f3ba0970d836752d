#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/time/routine.h"

using namespace eng;

namespace {

struct Stepper : Behaviour {
  std::vector<std::string> trace;
  Routine steps() {
    trace.push_back("a@" + std::to_string(engine().clock().frame()));
    co_await wait(0.1);
    trace.push_back("b@" + std::to_string(engine().clock().frame()));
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
  ASSERT_EQ(s.trace, std::vector<std::string>{"a@0"});
  e.run_frames(5);
  // 0.1 s at 60 Hz: frame 6 is the first whose time (100000 us) reaches it.
  EXPECT_EQ(s.trace, std::vector<std::string>{"a@0"});
  e.frame();
  EXPECT_EQ(s.trace, (std::vector<std::string>{"a@0", "b@6"}));
  e.run_frames(2);
  EXPECT_EQ(s.trace, (std::vector<std::string>{"a@0", "b@6", "c@7", "d@7"}));
  EXPECT_EQ(e.routines().count(), 0u);
}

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
