// Overlap begin between trigger areas: both sides told, once per pair, ending without an event.
#include <gtest/gtest.h>

#include "helpers/engine_harness.h"
#include "platform/physics/box_area.h"

using namespace eng;
using eng::testing::EngineTest;

namespace {

// Runs trigger areas through engine frames and checks which overlap begins reach the handlers. The
// fixture points Toucher's static trace at its own vector before adding a Toucher, because the
// handler writes through that pointer without checking it. A test moves or changes an area, then
// calls frame(), which empties the trace, runs one engine frame and returns the sorted entries to
// compare with both or none. Ends leave nothing in the trace, so the tests ask engine_.triggers()
// about those.
struct Toucher : Behaviour {
  static inline std::vector<std::string>* trace = nullptr;
  void on_overlap_begin(BoxArea& mine, BoxArea& other) override {
    trace->push_back(mine.object().name + ">" + other.object().name);
  }
};

// Two 1 x 1 trigger areas, A at the origin and B parked at x = 3.
class TriggerTest : public EngineTest {
 public:
  TriggerTest() {
    Toucher::trace = &trace;
    a = &make("A", nullptr, 0);
    b = &make("B", nullptr, 3);
  }
  // The pointer is static and outlives the fixture, so left set it would point into a destroyed
  // vector.
  ~TriggerTest() override { Toucher::trace = nullptr; }
  BoxArea& make(const char* name, Object* parent, float x) {
    auto& o = engine_.create_object(name, parent);
    o.set_local_position(Vec2{x, 0});
    o.add<Toucher>();
    auto& area = o.add<BoxArea>();
    area.set_trigger(true);
    return area;
  }
  void put_b(float x) { b->object().set_local_position(Vec2{x, 0}); }
  // The overlap begins of one frame, in a stable order.
  std::vector<std::string> frame() {
    trace.clear();
    engine_.frame();
    std::sort(trace.begin(), trace.end());
    return trace;
  }
  std::vector<std::string> trace;
  // Borrowed pointers: the areas belong to engine objects, so b must be set again after its object
  // is destroyed.
  BoxArea *a, *b;
  const std::vector<std::string> both{"A>B", "B>A"};
  const std::vector<std::string> none{};
};

TEST_F(TriggerTest, BothSidesHearOfABeginOnceUntilTheySeparate) {
  EXPECT_EQ(frame(), none);
  put_b(0.9f);
  EXPECT_EQ(frame(), both);
  put_b(0.5f);  // still overlapping, moved
  EXPECT_EQ(frame(), none);
  a->object().set_local_position(Vec2{0.1f, 0});
  EXPECT_EQ(frame(), none);
  EXPECT_TRUE(engine_.triggers().overlapping(*a, *b));
  // A spans -0.4 to 0.6 since its move and B now starts at 0.7, which ends the pair.
  put_b(1.2f);
  EXPECT_EQ(frame(), none);
  EXPECT_FALSE(engine_.triggers().overlapping(*a, *b));
  put_b(0.2f);
  EXPECT_EQ(frame(), both);
}

TEST_F(TriggerTest, APairEndsWithoutAnEventAndBeginsAgainWhenRestored) {
  struct Case {
    const char* what;
    void (*end)(TriggerTest&);
    void (*restore)(TriggerTest&);
  };
  const Case cases[] = {
      {"disabled", [](TriggerTest& t) { t.b->set_enabled(false); }, [](TriggerTest& t) { t.b->set_enabled(true); }},
      {"deactivated", [](TriggerTest& t) { t.b->object().set_active(false); },
       [](TriggerTest& t) { t.b->object().set_active(true); }},
      {"parent deactivated", [](TriggerTest& t) { t.b->object().parent()->set_active(false); },
       [](TriggerTest& t) { t.b->object().parent()->set_active(true); }},
      {"resized away", [](TriggerTest& t) { t.b->set_size({0.1f, 0.1f, 0.2f}); },
       [](TriggerTest& t) { t.b->set_size({1, 1, 0.2f}); }},
      {"no longer a trigger", [](TriggerTest& t) { t.b->set_trigger(false); },
       [](TriggerTest& t) { t.b->set_trigger(true); }},
      {"destroyed", [](TriggerTest& t) { t.engine_.destroy(&t.b->object()); },
       [](TriggerTest& t) { t.b = &t.make("B", t.engine_.find("Holder"), 0); }},
  };
  for (const auto& c : cases) {
    // B lives under a holder so that the parent can be switched off; it sits on top of A.
    auto& holder = engine_.create_object("Holder");
    holder.set_local_position(Vec2{0.9f, 0});
    // The constructor's B stays at x = 3, clear of A, and adds no entry of its own.
    b = &make("B", &holder, 0);
    EXPECT_EQ(frame(), both) << c.what;
    c.end(*this);
    EXPECT_EQ(frame(), none) << c.what;
    EXPECT_EQ(frame(), none) << c.what;
    EXPECT_EQ(engine_.triggers().pair_count(), 0u) << c.what;
    c.restore(*this);
    EXPECT_EQ(frame(), both) << c.what;
    engine_.destroy(&holder);
    engine_.frame();
  }
}

TEST_F(TriggerTest, WorldScaleScalesTheBoxAndItsCentre) {
  auto& parent = engine_.create_object("Big");
  parent.set_local_scale({2, 2});
  parent.set_local_position(Vec2{1.0f, 0});
  engine_.destroy(&b->object());
  b = &make("B", &parent, 0.2f);  // world centre 1.4: only a doubled box reaches A
  // Centre 1 + 2 * 0.2 = 1.4 with half width 2 * 0.5 = 1 gives 0.4 to 2.4.
  Rect r = b->world_rect();
  EXPECT_NEAR(r.l, 0.4f, 1e-5);
  EXPECT_NEAR(r.r, 2.4f, 1e-5);
  EXPECT_EQ(frame(), both);
  b->set_centre({0.5f, 0, 0});  // one local unit further right under scale 2
  EXPECT_NEAR(b->world_rect().l, 1.4f, 1e-5);
  // At scale 1 the centre is 1 + 0.2 + 0.5 = 1.7, so the left edge is 1.2, past A's 0.5.
  parent.set_local_scale({1, 1});
  EXPECT_EQ(frame(), none);
  EXPECT_FALSE(engine_.triggers().overlapping(*a, *b));
}

TEST_F(TriggerTest, PlainHitAreasNeverOverlap) {
  // A stays a trigger and B lands right on it, so one plain side is enough to rule out a pair.
  b->set_trigger(false);
  put_b(0);
  EXPECT_EQ(frame(), none);
  EXPECT_EQ(engine_.triggers().pair_count(), 0u);
}

TEST_F(TriggerTest, AHandlerMaySwitchAreasOffOrDestroyDuringDelivery) {
  struct Eater : Behaviour {
    void on_overlap_begin(BoxArea&, BoxArea& other) override { engine().destroy(&other.object()); }
  };
  struct Switcher : Behaviour {
    void on_overlap_begin(BoxArea& mine, BoxArea&) override { mine.set_enabled(false); }
  };
  a->object().add<Eater>();
  b->object().add<Switcher>();
  auto& c = make("C", nullptr, 3);
  // B and C each overlap A by half a unit, so two pairs begin in the same frame and A's Eater has
  // both to destroy, even if B's Switcher turns B off first.
  put_b(0.5f);
  c.object().set_local_position(Vec2{-0.5f, 0});
  engine_.frame();
  engine_.frame();
  EXPECT_EQ(engine_.find("B"), nullptr);
  EXPECT_EQ(engine_.find("C"), nullptr);
  EXPECT_EQ(engine_.triggers().pair_count(), 0u);
}

// A long play makes and drops areas by the thousand (the level map's cards, every scene load):
// the world must hold nothing for the ones that are gone.
TEST_F(TriggerTest, AreasThatComeAndGoLeaveNothingBehind) {
  put_b(0.5f);
  frame();
  const std::size_t settled = engine_.triggers().bookkeeping();
  for (int round = 0; round < 20; ++round) {
    std::vector<Object*> made;
    for (int i = 0; i < 50; ++i) made.push_back(&make("Crowd", nullptr, 0.02f * static_cast<float>(i)).object());
    frame();  // each met A and B
    EXPECT_GT(engine_.triggers().bookkeeping(), settled);
    for (Object* o : made) engine_.destroy(o);
    frame();
  }
  EXPECT_EQ(engine_.triggers().bookkeeping(), settled);
  a->object().set_local_position(Vec2{0.2f, 0});
  EXPECT_EQ(frame(), none) << "A and B still overlap";
  put_b(3);
  frame();
  put_b(0.4f);
  EXPECT_EQ(frame(), both);
}

}  // namespace
