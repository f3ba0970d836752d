// Pointer delivery through the ray test, touches and the multi-touch switch, and UI buttons.
#include <gtest/gtest.h>

#include "helpers/engine_harness.h"
#include "platform/input/input.h"
#include "platform/physics/box_area.h"
#include "platform/render/sprite.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_button.h"

using namespace eng;
using eng::testing::EngineTest;
using K = PointerSample::Kind;

namespace {

// Feeds pointer samples to an engine frame by frame and compares the events that reached the scene
// with an expected list of strings. pointer() hands over a sample and step() runs a frame, in
// which the waiting samples turn into down, drag and up events on the object hit. The recorders
// write what they get into one list owned by the fixture, reached through a static pointer, so the
// order across objects is kept. The button tests build on the same scene, where an empty list
// proves that the button took the press.
struct Recorder : Behaviour {
  // Static because the engine creates the recorders itself; put() follows it unchecked, so it must
  // point to a live list whenever an event can arrive.
  static inline std::vector<std::string>* trace = nullptr;
  // A mouse press on Near in the first frame becomes "Near down -1@1": the mouse has finger -1,
  // and the number after @ is the frame.
  void put(const std::string& what, const PointerEvent& ev) {
    trace->push_back(object().name + " " + what + " " + std::to_string(ev.finger) + "@" +
                     std::to_string(engine().clock().frame()));
  }
  void on_pointer_down(const PointerEvent& ev) override { put("down", ev); }
  void on_pointer_drag(const PointerEvent& ev) override { put("drag", ev); }
  void on_pointer_up(const PointerEvent& ev) override {
    put("up", ev);
    last_up = ev.world;
  }
  Vec2 last_up;
};

// Camera at z = -10, 0.01 world units per canvas unit. "Near" and "Far" are stacked at the
// origin (Far deeper); "Side" sits at x = 2 (canvas x = 200).
class InputTest : public EngineTest {
 protected:
  InputTest() {
    Recorder::trace = &trace;
    auto& cam = engine_.create_object("Main Camera");
    cam.set_local_position(Vec3{0, 0, -10});
    cam.add<Camera>();
    near_ = &area("Near", {0, 0, 0});
    far_ = &area("Far", {0, 0, 5});
    side_ = &area("Side", {2, 0, 0});
  }
  // The static outlives the list, which dies with the fixture, so it is cleared rather than left
  // dangling for the next test.
  ~InputTest() override { Recorder::trace = nullptr; }
  BoxArea& area(const char* name, Vec3 at) {
    auto& o = engine_.create_object(name);
    o.set_local_position(at);
    o.add<Recorder>();
    return o.add<BoxArea>();
  }
  std::vector<std::string> two_fingers_then_one(bool multi);
  // Left by two_fingers_then_one() for its callers: the number of touches while both fingers are
  // down.
  std::size_t touches_in_first_frame = 0;
  std::vector<std::string> trace;
  BoxArea *near_, *far_, *side_;
};

TEST_F(InputTest, TheHitObjectGetsDownThenDragEveryHeldFrameThenUpWhereverReleased) {
  pointer(K::MouseDown, {10, 10});
  step();
  step();  // held, not moved
  // At 0.01 units each, 3000 canvas units are x = 30, far off Near, yet frame 3 still drags Near:
  // the object hit at the press keeps the pointer until the release.
  pointer(K::MouseMove, {3000, 0});
  step();
  pointer(K::MouseUp, {3000, 0});
  step();
  step();
  EXPECT_EQ(trace, (std::vector<std::string>{"Near down -1@1", "Near drag -1@1", "Near drag -1@2", "Near drag -1@3",
                                             "Near up -1@4"}));
  EXPECT_NEAR(near_->object().get<Recorder>()->last_up.x, 30, 1e-3) << "released far outside, in world units";
}

TEST_F(InputTest, APressWhileStillHeldEndsTheOldHoldFirst) {
  pointer(K::MouseDown, {0, 0});
  step();
  pointer(K::MouseDown, {200, 0});  // the release in between was lost
  step();
  pointer(K::MouseUp, {200, 0});
  step();
  // Frame 2 holds the forced release, the new press and its first drag, in that order.
  EXPECT_EQ(trace, (std::vector<std::string>{"Near down -1@1", "Near drag -1@1", "Near up -1@2", "Side down -1@2",
                                             "Side drag -1@2", "Side up -1@3"}));
}

TEST_F(InputTest, RayTestFindsAreasNearestFirstAndOnlyLiveOnes) {
  auto names = [&](Vec2 at) {
    std::vector<std::string> out;
    for (auto& h : Input::ray_all(at)) out.push_back(h.area->object().name);
    return out;
  };
  far_->set_trigger(true);  // trigger areas take part in the ray test as well
  EXPECT_EQ(names({0, 0}), (std::vector<std::string>{"Near", "Far"}));
  // From the camera at z = -10, Near is now 18 away and Far 15, so the order turns round.
  near_->object().set_local_position(Vec3{0, 0, 8});
  EXPECT_EQ(names({0, 0}), (std::vector<std::string>{"Far", "Near"}));
  far_->set_enabled(false);
  EXPECT_EQ(names({0, 0}), (std::vector<std::string>{"Near"}));
  near_->object().set_active(false);
  EXPECT_TRUE(names({0, 0}).empty());
  // Canvas y 40 is 0.4 units up, inside the half height of 0.5; 60 is 0.6 and misses.
  EXPECT_EQ(names({200, 40}), (std::vector<std::string>{"Side"}));
  EXPECT_TRUE(names({200, 60}).empty()) << "the box is 1 x 1 around x = 2";
}

TEST_F(InputTest, ThePointerReachesTheWorldThroughTheMainCamera) {
  Object* cam = engine_.find("Main Camera");
  cam->set_local_position(Vec3{1, 0, -10});
  cam->get<Camera>()->height = 3.6f;  // 0.005 world units per canvas unit
  // x = 1 + 100 * 0.005 = 1.5 and y = -40 * 0.005 = -0.2: the camera's position and its height
  // both count.
  Vec2 w = Input::canvas_to_world({100, -40});
  EXPECT_NEAR(w.x, 1.5f, 1e-5);
  EXPECT_NEAR(w.y, -0.2f, 1e-5);
  Vec2 back = Input::world_to_canvas(w);
  EXPECT_NEAR(back.x, 100, 1e-3);
  EXPECT_NEAR(back.y, -40, 1e-3);
  // With the camera's shift alone this would be x = 3, with its height alone x = 1, and both miss
  // Side.
  pointer(K::MouseDown, {200, 0});  // world x = 2: Side
  step();
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace[0], "Side down -1@1");
}

// Finger 1 on Near and finger 2 on Side together, released one after the other; then finger 3
// alone on Side. Drags left out.
std::vector<std::string> InputTest::two_fingers_then_one(bool multi) {
  InputTest& t = *this;
  t.engine_.input().set_multi_touch(multi);
  t.pointer(K::TouchBegan, {0, 0}, 1);
  t.pointer(K::TouchBegan, {200, 0}, 2);
  t.step();
  touches_in_first_frame = t.engine_.input().touches().size();
  // Finger 1 leaves first, so with multi-touch off finger 2 has a chance to take over, which it
  // must not.
  t.pointer(K::TouchEnded, {0, 0}, 1);
  t.step();
  t.pointer(K::TouchEnded, {200, 0}, 2);
  t.step();
  t.pointer(K::TouchBegan, {200, 0}, 3);
  t.step();
  t.pointer(K::TouchEnded, {200, 0}, 3);
  t.step();
  std::vector<std::string> got;
  for (auto& s : t.trace)
    if (s.find(" drag ") == std::string::npos) got.push_back(s);
  return got;
}

TEST_F(InputTest, TouchPhasesFollowTheSamples) {
  // No value means the engine no longer lists the finger, which is different from Ended: a
  // finished touch stays listed for the frame it ends in.
  auto phase = [&](int finger) -> std::optional<TouchPhase> {
    const Touch* t = engine_.input().touch(finger);
    return t ? std::optional<TouchPhase>(t->phase) : std::nullopt;
  };
  pointer(K::TouchBegan, {0, 0}, 4);
  pointer(K::TouchBegan, {200, 0}, 5);
  step();
  EXPECT_EQ(phase(4), TouchPhase::Began);
  step();
  EXPECT_EQ(phase(4), TouchPhase::Stationary);
  pointer(K::TouchMoved, {30, 0}, 4);
  pointer(K::TouchCancelled, {200, 0}, 5);
  step();
  EXPECT_EQ(phase(4), TouchPhase::Moved);
  EXPECT_EQ(engine_.input().touch(4)->pos, (Vec2{30, 0}));
  EXPECT_EQ(phase(5), TouchPhase::Cancelled);
  pointer(K::TouchEnded, {30, 0}, 4);
  step();
  EXPECT_EQ(phase(4), TouchPhase::Ended);
  // Finger 4 ended one frame ago and finger 5 was cancelled two frames ago; both are gone.
  step();
  EXPECT_EQ(phase(4), std::nullopt);
  EXPECT_EQ(phase(5), std::nullopt);
}

TEST_F(InputTest, TouchesCarryFingerIds) {
  EXPECT_EQ(two_fingers_then_one(true), (std::vector<std::string>{"Near down 1@1", "Side down 2@1", "Near up 1@2",
                                                                          "Side up 2@3", "Side down 3@4", "Side up 3@5"}));
  EXPECT_EQ(touches_in_first_frame, 2u);
}

TEST_F(InputTest, MultiTouchOffKeepsOnlyTheFirstTouch) {
  EXPECT_EQ(two_fingers_then_one(false),
            (std::vector<std::string>{"Near down 1@1", "Near up 1@2", "Side down 3@4", "Side up 3@5"}));
  EXPECT_EQ(touches_in_first_frame, 1u);
}

// A press and its release in the same frame: the pointer is held for that frame (its press seen,
// touch phase Began) and let go the next, whatever the pointer.
TEST_F(InputTest, APressAndReleaseInOneFrameAreSeenInTwo) {
  struct Case {
    int finger;
    K down, up;
  };
  for (const Case& c : {Case{-1, K::MouseDown, K::MouseUp}, Case{1, K::TouchBegan, K::TouchEnded},
                        Case{2, K::TouchBegan, K::TouchCancelled}}) {
    // The cases share one engine, so the list is emptied and frame numbers are counted from the
    // clock instead of from 1.
    trace.clear();
    const std::string f = std::to_string(c.finger) + "@";
    const long first = engine_.clock().frame() + 1;
    pointer(c.down, {0, 0}, c.finger);
    pointer(c.up, {0, 0}, c.finger);
    step();
    const Input& in = engine_.input();
    if (c.finger < 0) {
      EXPECT_TRUE(in.mouse_went_down() && in.mouse_held()) << "the mouse is held in its press frame";
    } else {
      ASSERT_NE(in.touch(c.finger), nullptr) << f;
      EXPECT_EQ(in.touch(c.finger)->phase, TouchPhase::Began) << f;
    }
    step();
    if (c.finger < 0) EXPECT_TRUE(in.mouse_went_up() && !in.mouse_held());
    else EXPECT_NE(in.touch(c.finger)->phase, TouchPhase::Began);
    step();
    std::vector<std::string> got;
    for (auto& s : trace)
      if (s.find(" drag ") == std::string::npos) got.push_back(s);
    EXPECT_EQ(got, (std::vector<std::string>{"Near down " + f + std::to_string(first), "Near up " + f + std::to_string(first + 1)}));
  }
  // Two quick taps of one frame each: each press waits for the release before it.
  trace.clear();
  const long first = engine_.clock().frame() + 1;
  for (Vec2 at : {Vec2{0, 0}, Vec2{200, 0}}) {
    pointer(K::MouseDown, at);
    pointer(K::MouseUp, at);
  }
  // The second press shares frame first + 1 with the first release, and its own release comes at
  // first + 2; the fourth step shows that nothing is left over.
  step(), step(), step(), step();
  std::vector<std::string> got;
  for (auto& s : trace)
    if (s.find(" drag ") == std::string::npos) got.push_back(s);
  auto at = [&](int n) { return "-1@" + std::to_string(first + n); };
  EXPECT_EQ(got, (std::vector<std::string>{"Near down " + at(0), "Near up " + at(1), "Side down " + at(1), "Side up " + at(2)}));
}

// A canvas with a 160 x 80 button at its centre, above the "Near" area.
class ButtonTest : public InputTest {
 protected:
  ButtonTest() {
    auto& canvas = engine_.create_object("Canvas");
    canvas.add<Canvas>();
    auto& o = engine_.create_object("Play", &canvas);
    button = &o.add<UIButton>();
    button->handlers.push_back([this] {
      ++clicks;
      selected_in_handler = engine_.input().last_selected.get();
    });
  }
  // A release kind other than MouseUp makes the whole click a touch by finger 1. Press and release
  // go in separate frames.
  void click(Vec2 down, Vec2 up, K up_kind = K::MouseUp) {
    bool touch = up_kind != K::MouseUp;
    pointer(touch ? K::TouchBegan : K::MouseDown, down, touch ? 1 : -1);
    step();
    pointer(up_kind, up, touch ? 1 : -1);
    step();
  }
  UIButton* button = nullptr;
  int clicks = 0;
  Object* selected_in_handler = nullptr;
};

TEST_F(ButtonTest, FiresOnReleaseOverItselfAndIsTestedBeforeAreas) {
  // The button reaches 80 to each side and 40 up and down, so (70, -30) is still over it though
  // the pointer moved.
  click({10, 10}, {70, -30});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(selected_in_handler, &button->object()) << "the handler reads which control was pressed";
  EXPECT_TRUE(trace.empty()) << "the area under the button gets nothing";
}

TEST_F(ButtonTest, DoesNotFireWhenReleasedElsewhereCancelledOrNotInteractable) {
  click({10, 10}, {100, 0});
  click({10, 10}, {10, 10}, K::TouchCancelled);
  button->interactable = false;
  click({10, 10}, {10, 10});
  EXPECT_EQ(clicks, 0);
  button->interactable = true;
  // The same button then fires, so the zero above came from the refusals and not from a dead
  // button.
  click({10, 10}, {10, 10}, K::TouchEnded);
  EXPECT_EQ(clicks, 1);
}

// What a scene file binds a button to: an operation on a target object.
struct Shop : Behaviour {
  int bought = 0;
  void buy() { ++bought; }
};
// Runs while statics are initialised, before a test starts, so the name Buy can be found when a
// click looks it up; the bool only gives the lambda a place to run.
const bool shop_registered = [] {
  TypeBuilder<Shop>("InputTestShop").op("Buy", &Shop::buy);
  return true;
}();

TEST_F(ButtonTest, ABoundOperationRunsOnItsTarget) {
  auto& shop = engine_.create_object("Shop").add<Shop>();
  button->target = Ref<Object>(&shop.object());
  button->op = "Buy";
  click({0, 0}, {0, 0});
  EXPECT_EQ(shop.bought, 1);
  EXPECT_EQ(clicks, 1) << "bound handlers run as well";
}

}  // namespace
