/*
 * Drives SceneButton through a headless pointer, one frame per step, and checks what it calls on
 * its target, shows, plays and scales. Most tests use Rig, which loads a scene with two
 * overlapping buttons and a target that logs its calls; input is queued first and takes effect in
 * the frame that follows. The StartUp tests build buttons in code and check what the first frame
 * sets up: hit area, audio source, sprite indices and camera.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/SceneButton.h"
#include "platform/audio/audio_source.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/box_area.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

using namespace eng;

namespace {

// The buttons' target: records every operation called on it, with the frame and the argument.
struct ButtonCallRecorder : Behaviour {
  struct Call {
    std::string op;
    // Empty when the button passed no argument, which is different from passing 0.
    std::optional<int> arg;
    std::int64_t frame;
  };
  // Kept in call order. Tests compare the whole list through ops(), so an extra call fails as
  // surely as a missing one.
  std::vector<Call> calls;
  std::vector<std::string> ops() const {
    std::vector<std::string> out;
    for (auto& c : calls) out.push_back(c.op);
    return out;
  }
};

}  // namespace

SALON_REGISTER(ButtonCallRecorder) {
  // These names have to match the strings the buttons hold in ActionDown and ActionUp; one test
  // switches ActionDown to "alt_down" at run time.
  for (const char* name : {"down", "up", "far_down", "far_up", "alt_down"})
    t.op(name, std::function<void(ButtonCallRecorder&, std::optional<int>)>(
                   [op = std::string(name)](ButtonCallRecorder& r, std::optional<int> arg) {
                     // The frame number is read while the operation runs, which lets tests pin a
                     // call to an exact frame.
                     r.calls.push_back({op, arg, engine().clock().frame()});
                   }));
}

namespace {

SpriteDef square(std::string id, std::string name) {
  SpriteDef d;
  d.id = std::move(id);
  d.name = std::move(name);
  // 100 pixels come to one world unit here.
  d.w = d.width = 100;
  d.h = d.height = 100;
  return d;  // 1 x 1 world units around its centre
}

// The order matters: a button's sprite ids are positions in the manifest, so "button_down" has to
// stay second.
std::unique_ptr<SpriteManifest> button_sprites() {
  auto m = std::make_unique<SpriteManifest>();
  m->add(square("ui/button_up", "button_up"));
  m->add(square("ui/button_down", "button_down"));
  m->add(square("ui/button_pressed", "button_pressed"));
  return m;
}

// The two-button scene, driven through the headless pointer one frame at a time.
struct Rig {
  // Declared before e because members are initialised in declaration order and e takes this
  // pointer over. The plain pointer stays valid as long as e lives.
  HeadlessBackend* pointer = new HeadlessBackend;  // owned by the engine
  Engine e{std::unique_ptr<Backend>(pointer)};
  SceneButton* near = nullptr;
  SceneButton* far = nullptr;
  ButtonCallRecorder* target = nullptr;

  // World points: on Near (which covers Far there), on Far only, on neither.
  static constexpr Vec2 kOnNear{0.7f, 0};
  static constexpr Vec2 kOnBoth{0.2f, 0};
  static constexpr Vec2 kOnFarOnly{-0.3f, 0};
  static constexpr Vec2 kOutside{3, 3};

  Rig() {
    e.set_sprites(button_sprites());
    // A gtest ASSERT returns from its function and can't be used in a constructor, so a failed
    // load throws, which gtest reports as a failed test.
    if (!e.load_file_now(std::string(SALON_SOURCE_DIR) + "/tests/scenes/scene_buttons.json"))
      throw std::runtime_error("scene_buttons.json did not load");
    near = e.find("Near")->get<SceneButton>();
    far = e.find("Far")->get<SceneButton>();
    target = e.find("Target")->get<ButtonCallRecorder>();
    e.frame();  // buttons start
  }

  // Tests name world points while the pointer takes canvas positions, so each point is converted
  // through the main camera.
  Vec2 canvas(Vec2 world) { return Input::world_to_canvas(world, e.main_camera()); }
  // Only queues the sample; the buttons react in the next step(). Mouse samples keep the finger at
  // -1.
  void send(PointerSample::Kind kind, Vec2 world, int finger = -1) {
    pointer->push({kind, finger, canvas(world)});
  }
  // Each of these is one frame.
  void mouse_down(Vec2 world) { send(PointerSample::Kind::MouseDown, world); step(); }
  void mouse_move(Vec2 world) { send(PointerSample::Kind::MouseMove, world); step(); }
  void mouse_up(Vec2 world) { send(PointerSample::Kind::MouseUp, world); step(); }
  // Closes the queued input before the engine frame runs, so that what send() pushed counts in
  // this frame.
  void step() {
    pointer->end_frame();
    e.frame();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  // Takes two frames, so the button meets the press and the release separately.
  void tap(Vec2 world) {
    mouse_down(world);
    mouse_up(world);
  }
  std::int64_t frame() const { return e.clock().frame(); }
  // Counts over the rig's whole life, so tests expect running totals, such as 1 after the first
  // press and 2 after re-entry.
  int plays(const std::string& clip) const {
    int n = 0;
    for (auto& s : pointer->sounds)
      if (s.op == SoundCommand::Op::Play && s.name == clip) ++n;
    return n;
  }
  std::string sprite_of(SceneButton* b) const { return b->object().get<Sprite>()->sprite_name(); }
  // One axis is enough because the tests scale both axes alike.
  float scale_of(SceneButton* b) const { return b->object().local_scale().x; }
};

// Both counts follow the default scale_time and pressed_wait at 60 frames a second; a change to
// either has to be carried over here.
constexpr int kFramesPerScale = 3;     // 0.05 s at 60 frames a second
constexpr int kFramesPressedWait = 18;  // 0.3 s

TEST(SceneButton, NearerHitAreaTakesThePress) {
  struct Case {
    const char* what;
    Vec2 at;
    std::vector<std::string> calls;
    bool ui_over_far = false;
  };
  const Case cases[] = {
      {"covered part of the far button", Rig::kOnBoth, {"down", "up"}},
      {"uncovered part of the far button", Rig::kOnFarOnly, {"far_down", "far_up"}},
      {"neither", Rig::kOutside, {}},
      // The canvas is drawn over the world: a popup's button there takes the press.
      {"far button under a UI button", Rig::kOnFarOnly, {}, true},
      {"near button beside that UI button", Rig::kOnNear, {"down", "up"}, true},
  };
  for (const auto& c : cases) {
    Rig r;
    if (c.ui_over_far) r.e.find_path("Overlay")->set_active(true);
    // A target scale of 1 skips the scaling, so "down" runs in the press frame and a two-frame tap
    // completes. At 1.1 the calls would come some frames later.
    r.near->target_scale = r.far->target_scale = 1;
    r.tap(c.at);
    EXPECT_EQ(r.target->ops(), c.calls) << c.what;
  }
}

TEST(SceneButton, WithoutScalingActionDownRunsInThePressFrame) {
  Rig r;
  r.near->target_scale = 1;
  r.mouse_down(Rig::kOnNear);
  ASSERT_EQ(r.target->ops(), std::vector<std::string>{"down"});
  EXPECT_EQ(r.target->calls[0].frame, r.frame());
  EXPECT_EQ(r.scale_of(r.near), 1.0f);
  EXPECT_EQ(r.sprite_of(r.near), "button_down");
  EXPECT_TRUE(r.near->button_down());
  r.mouse_up(Rig::kOnNear);
  ASSERT_EQ(r.target->ops(), (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(r.target->calls[1].frame, r.frame());
  EXPECT_EQ(r.scale_of(r.near), 1.0f);
}

TEST(SceneButton, ScalesUpOverScaleTimeThenActsAndScalesBackBeforeActionUp) {
  Rig r;
  // A rest scale other than 1 shows that target_scale multiplies it and doesn't replace it: 2 x
  // 1.1 = 2.2.
  r.near->object().set_local_scale({2, 2});  // rest scale
  r.mouse_down(Rig::kOnNear);
  // The press frame starts the scaling without moving it. The next three frames reach about 2.067,
  // 2.133 and 2.2, and "down" waits for the last.
  EXPECT_FLOAT_EQ(r.scale_of(r.near), 2.0f);
  EXPECT_TRUE(r.target->calls.empty());
  r.step();
  EXPECT_NEAR(r.scale_of(r.near), 2.0f * (1.0f + 0.1f / 3), 1e-3);  // a third of the way
  r.step();
  EXPECT_NEAR(r.scale_of(r.near), 2.0f * (1.0f + 0.2f / 3), 1e-3);
  EXPECT_TRUE(r.target->calls.empty());
  r.step();
  EXPECT_EQ(r.scale_of(r.near), 2.0f * 1.1f);  // exactly the end value
  EXPECT_EQ(r.target->ops(), std::vector<std::string>{"down"});
  EXPECT_EQ(r.sprite_of(r.near), "button_down");
  r.steps(5);

  r.mouse_up(Rig::kOnNear);
  // Taken in the release frame. Scaling back lasts three frames, and "up" is called in the last of
  // them.
  std::int64_t released = r.frame();
  r.steps(kFramesPerScale);
  EXPECT_EQ(r.scale_of(r.near), 2.0f);
  ASSERT_EQ(r.target->ops(), (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(r.target->calls[1].frame, released + kFramesPerScale);
}

TEST(SceneButton, ItemNumberIsPassedWithActionUpUnlessZero) {
  struct Case {
    int item;
    std::optional<int> arg;
  };
  // 0 stands for no item, so the target gets no argument at all; a negative number is passed on
  // like a positive one.
  for (const auto& c : {Case{0, std::nullopt}, Case{3, 3}, Case{-2, -2}}) {
    Rig r;
    r.near->target_scale = 1;
    r.near->itemNumber = c.item;
    r.tap(Rig::kOnNear);
    ASSERT_EQ(r.target->ops(), (std::vector<std::string>{"down", "up"})) << c.item;
    EXPECT_EQ(r.target->calls[0].arg, std::nullopt) << c.item;
    EXPECT_EQ(r.target->calls[1].arg, c.arg) << c.item;
  }
}

TEST(SceneButton, ReenteringReplaysDownCuesButCallsActionDownOnce) {
  Rig r;
  int downs = 0, ups = 0, autos = 0, presses = 0;
  // The listeners are counted apart from the target's calls because coming back onto the button
  // fires the down event again but not ActionDown.
  r.near->down_events.push_back([&](SceneButton&) { ++downs; });
  r.near->up_events.push_back([&](SceneButton&) { ++ups; });
  r.near->auto_fire_events.push_back([&](SceneButton&) { ++autos; });
  r.near->pressed_events.push_back([&](SceneButton&) { ++presses; });

  r.mouse_down(Rig::kOnNear);
  // Five frames outlast the three that scaling takes, so the button has settled before the checks.
  r.steps(5);
  EXPECT_EQ(r.plays("Tap_Down"), 1);
  r.mouse_move(Rig::kOutside);
  r.steps(5);
  EXPECT_EQ(r.sprite_of(r.near), "button_up");
  EXPECT_EQ(r.scale_of(r.near), 1.0f);
  EXPECT_EQ(r.plays("Tap_Up"), 1);
  // Sampled after the pointer has been outside for a while, so auto-fires from the time on the
  // button are already in the count.
  int autos_outside = autos;
  r.steps(3);
  EXPECT_EQ(autos, autos_outside);  // no auto-fire while outside
  r.mouse_move(Rig::kOnNear);
  r.steps(5);
  EXPECT_EQ(r.sprite_of(r.near), "button_down");
  EXPECT_EQ(r.scale_of(r.near), 1.1f);
  EXPECT_EQ(r.plays("Tap_Down"), 2);
  EXPECT_GT(autos, autos_outside);
  r.mouse_up(Rig::kOnNear);
  r.steps(kFramesPerScale + 1);

  EXPECT_EQ(r.target->ops(), (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(r.plays("Tap_Pressed"), 1);
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(ups, 2);  // leaving once, and the completed press
  EXPECT_EQ(presses, 1);
}

TEST(SceneButton, ReleaseOutsideCancelsThePress) {
  Rig r;
  int presses = 0;
  r.near->pressed_events.push_back([&](SceneButton&) { ++presses; });
  r.mouse_down(Rig::kOnNear);
  r.steps(5);
  r.mouse_move(Rig::kOutside);
  r.steps(5);
  r.mouse_up(Rig::kOutside);
  // Waits beyond the pressed time, so that a missing "up" means the press was cancelled and not
  // merely late.
  r.steps(kFramesPressedWait + 5);
  // ActionDown had already run when the pointer left. The cancel withholds ActionUp, the pressed
  // sound and the pressed event.
  EXPECT_EQ(r.target->ops(), std::vector<std::string>{"down"});
  EXPECT_EQ(r.plays("Tap_Pressed"), 0);
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(r.sprite_of(r.near), "button_up");
  EXPECT_FALSE(r.near->button_down());
}

TEST(SceneButton, PressedSpriteStaysForThePressedWaitAndNoPressMeanwhile) {
  Rig r;
  r.near->target_scale = 1;
  r.tap(Rig::kOnNear);
  EXPECT_EQ(r.sprite_of(r.near), "button_pressed");
  // Counting from the release as frame 0, these 16 steps put the next tap's down in frame 17,
  // still inside the wait of 18, and its up in frame 18, when the sprite is back.
  r.steps(kFramesPressedWait - 2);
  r.tap(Rig::kOnNear);  // still showing the completed press: not taken
  EXPECT_EQ(r.sprite_of(r.near), "button_up");
  EXPECT_FALSE(r.near->button_down());
  EXPECT_EQ(r.target->ops(), (std::vector<std::string>{"down", "up"}));
  // The refused press isn't kept for later; a new one has to begin after the wait.
  r.tap(Rig::kOnNear);
  EXPECT_EQ(r.target->ops(), (std::vector<std::string>{"down", "up", "down", "up"}));
}

TEST(SceneButton, DisablingStopsDetectionButNotARunningPress) {
  {
    Rig r;
    r.near->set_enabled(false);
    r.tap(Rig::kOnNear);
    r.steps(10);
    EXPECT_TRUE(r.target->calls.empty());
    EXPECT_FALSE(r.near->button_down());
    EXPECT_EQ(r.sprite_of(r.near), "button_up");
  }
  {
    Rig r;
    r.mouse_down(Rig::kOnNear);
    // Disabled while the scale-up is still running. The press already under way goes through to
    // "up" and restores the sprite, while the later tap is refused.
    r.near->set_enabled(false);
    r.steps(5);
    r.mouse_up(Rig::kOnNear);
    // Three frames to scale back, 18 for the pressed sprite and one to spare.
    r.steps(kFramesPerScale + kFramesPressedWait + 1);
    EXPECT_EQ(r.target->ops(), (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(r.sprite_of(r.near), "button_up");
    EXPECT_FALSE(r.near->button_down());
    r.tap(Rig::kOnNear);
    r.steps(10);
    EXPECT_EQ(r.target->calls.size(), 2u);
  }
}

TEST(SceneButton, ActionDownReassignedAtRunTimeIsUsedByTheNextPress) {
  Rig r;
  r.near->target_scale = 1;
  r.tap(Rig::kOnNear);
  // Lets the first tap's pressed wait run out, since a tap before that would not be taken.
  r.steps(kFramesPressedWait);
  r.near->ActionDown = "alt_down";
  r.tap(Rig::kOnNear);
  EXPECT_EQ(r.target->ops(), (std::vector<std::string>{"down", "up", "alt_down", "up"}));
}

TEST(SceneButton, FingerPressIsHeldUntilThatFingerLifts) {
  Rig r;
  r.near->target_scale = 1;
  r.send(PointerSample::Kind::TouchBegan, Rig::kOnNear, 3);
  r.step();
  EXPECT_EQ(r.target->ops(), std::vector<std::string>{"down"});
  // Another finger comes and goes elsewhere; the press stays with finger 3.
  r.send(PointerSample::Kind::TouchBegan, Rig::kOutside, 4);
  r.step();
  r.send(PointerSample::Kind::TouchEnded, Rig::kOutside, 4);
  r.step();
  EXPECT_TRUE(r.near->button_down());
  // Moving within the hit area keeps the press alive.
  r.send(PointerSample::Kind::TouchMoved, Rig::kOnNear + Vec2{0.1f, 0.1f}, 3);
  r.step();
  r.send(PointerSample::Kind::TouchEnded, Rig::kOnNear, 3);
  r.step();
  EXPECT_EQ(r.target->ops(), (std::vector<std::string>{"down", "up"}));
}

// A press has to begin on the button. This differs from re-entry, where the pointer went down on
// the button, left and came back.
TEST(SceneButton, FingerSlidingOntoTheButtonDoesNotPressIt) {
  Rig r;
  r.near->target_scale = 1;
  r.send(PointerSample::Kind::TouchBegan, Rig::kOutside, 2);
  r.step();
  r.send(PointerSample::Kind::TouchMoved, Rig::kOnNear, 2);
  r.steps(5);
  r.send(PointerSample::Kind::TouchEnded, Rig::kOnNear, 2);
  r.step();
  EXPECT_TRUE(r.target->calls.empty());
}

TEST(SceneButton, MultiTouchOffLeavesTouchesToTheMouse) {
  Rig r;
  r.near->target_scale = 1;
  // With this off, a touch sample alone presses nothing, while mouse samples still do.
  r.e.input().set_multi_touch(false);
  r.send(PointerSample::Kind::TouchBegan, Rig::kOnNear, 0);
  r.step();
  EXPECT_TRUE(r.target->calls.empty());
  r.tap(Rig::kOnNear);
  EXPECT_EQ(r.target->ops(), (std::vector<std::string>{"down", "up"}));
}

TEST(SceneButton, CancelledTouchIsAReleaseAtItsLastPosition) {
  struct Case {
    const char* what;
    Vec2 last;  // where the finger was last seen before the cancel
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"last seen on the button", Rig::kOnNear, {"down", "up"}},
      {"last seen off the button", Rig::kOutside, {"down"}},
  };
  for (const auto& c : cases) {
    Rig r;
    r.near->target_scale = 1;
    r.send(PointerSample::Kind::TouchBegan, Rig::kOnNear, 1);
    r.step();
    r.send(PointerSample::Kind::TouchMoved, c.last, 1);
    // The move gets a frame of its own, so the button has seen the last position before the cancel
    // arrives.
    r.step();
    r.send(PointerSample::Kind::TouchCancelled, c.last, 1);
    r.step();
    std::int64_t cancelled = r.frame();
    // Runs past the pressed wait, so a late extra call would show in the list and button_down()
    // has had time to clear.
    r.steps(kFramesPressedWait + 1);
    ASSERT_EQ(r.target->ops(), c.calls) << c.what;
    if (c.calls.back() == "up") {
      EXPECT_EQ(r.target->calls.back().frame, cancelled) << "the cancel itself is the release";
    }
    EXPECT_FALSE(r.near->button_down()) << c.what;
  }
}

TEST(SceneButton, PressCutShortByDeactivationLeavesTheButtonUsable) {
  Rig r;
  r.mouse_down(Rig::kOnNear);
  r.steps(kFramesPerScale + 1);
  ASSERT_EQ(r.scale_of(r.near), 1.1f);
  // The object is inactive in the frame that brings the release, so scale, sprite and down state
  // have to recover without it. The checks follow reactivation with no frame in between.
  r.near->object().set_active(false);
  r.mouse_up(Rig::kOnNear);
  r.near->object().set_active(true);
  EXPECT_FALSE(r.near->button_down());
  EXPECT_EQ(r.scale_of(r.near), 1.0f);
  EXPECT_EQ(r.sprite_of(r.near), "button_up");
  r.near->target_scale = 1;
  r.tap(Rig::kOnNear);
  // The first "down" belongs to the interrupted press, which gets no "up"; the other two calls are
  // the new tap.
  EXPECT_EQ(r.target->ops(), (std::vector<std::string>{"down", "down", "up"}));
}

// Start-up steps on buttons built in code.
struct StartUp : ::testing::Test {
  Engine e;
  void SetUp() override {
    auto m = button_sprites();
    // Uneven sides and an off-centre pivot expose fitting mistakes that a centred square would
    // hide.
    SpriteDef wide = square("ui/wide", "wide");
    wide.w = wide.width = 200;
    wide.pivot_x = 0.25f;  // 0.5 left of the pivot, 1.5 right
    m->add(wide);
    e.set_sprites(std::move(m));
  }
  // The button starts up in the next frame, so fields a test changes between this call and
  // e.frame() are seen by the start-up.
  SceneButton& button(Object& o, const char* sprite_id = "ui/wide") {
    o.add<Sprite>().sprite = e.sprites().by_id(sprite_id);
    return o.add<SceneButton>();
  }
};

TEST_F(StartUp, FitsAHitAreaToTheSpriteWhenThereIsNone) {
  Object& o = e.create_object("Button");
  // The scale shows that the area is fitted in local units. The sprite runs from -0.5 to 1.5
  // around its pivot, so the centre is 0.5 and the width 2, not 1 and 4; the world rectangle then
  // includes the scale.
  o.set_local_scale({2, 2});
  SceneButton& b = button(o);
  e.frame();
  auto* area = o.get<BoxArea>();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(b.hit_area(), area);
  EXPECT_FLOAT_EQ(area->centre().x, 0.5f);
  EXPECT_FLOAT_EQ(area->size().x, 2.0f);
  EXPECT_FLOAT_EQ(area->size().y, 1.0f);
  EXPECT_FLOAT_EQ(area->size().z, 0.2f);
  Rect drawn = o.get<Sprite>()->bounds(), hit = area->world_rect();
  EXPECT_FLOAT_EQ(hit.l, drawn.l);
  EXPECT_FLOAT_EQ(hit.r, drawn.r);
  EXPECT_FLOAT_EQ(hit.t, drawn.t);
}

TEST_F(StartUp, KeepsAnAuthoredHitArea) {
  Object& o = e.create_object("Button");
  auto& own = o.add<BoxArea>();
  // Far from the sprite's 2 x 1, so a refit would show.
  own.set_size({5, 5, 1});
  SceneButton& b = button(o);
  e.frame();
  EXPECT_EQ(o.get_all<BoxArea>().size(), 1u);
  EXPECT_EQ(b.hit_area(), &own);
  EXPECT_FLOAT_EQ(own.size().x, 5.0f);
}

TEST_F(StartUp, AddsASilentAudioSourceOnlyWhenASoundIsSet) {
  struct Case {
    std::string down, up, pressed;
    bool source;
  };
  // One sound is enough to need a source, whichever of these rows sets it.
  const Case cases[] = {{"", "", "", false}, {"", "", "Tap", true}, {"Tap", "", "", true}};
  for (const auto& c : cases) {
    Object& o = e.create_object("Button");
    SceneButton& b = button(o);
    b.down_sound = c.down;
    b.up_sound = c.up;
    b.pressed_sound = c.pressed;
    e.frame();
    auto* source = o.get<AudioSource>();
    EXPECT_EQ(source != nullptr, c.source) << c.down << c.pressed;
    if (source) {
      EXPECT_FALSE(source->is_playing());
    }
    e.destroy(&o);
  }
}

TEST_F(StartUp, ResolvesSpriteNamesToManifestIndices) {
  // The log outlives a single test, so an earlier message could otherwise satisfy the check at the
  // end.
  log().clear();
  Object& o = e.create_object("Button");
  SceneButton& b = button(o);
  b.up_sprite_name = "";
  b.pressed_sprite_name = "no_such_sprite";
  e.frame();
  EXPECT_EQ(b.down_sprite_id, 1);  // "button_down" is the manifest's second sprite
  // An empty name and an unknown one both give -1; the unknown one is also named in the log.
  EXPECT_EQ(b.up_sprite_id, -1);
  EXPECT_EQ(b.pressed_sprite_id, -1);
  EXPECT_TRUE(log().contains("no_such_sprite"));
}

TEST_F(StartUp, TakesTheNearestAncestorCameraElseTheMainOne) {
  Object& main_cam = e.create_object("Main");
  main_cam.add<Camera>();
  Object& rig = e.create_object("UiRig");
  auto& rig_cam = rig.add<Camera>();
  // Keeps this camera from being the main one, so the loose button can only match the other.
  rig_cam.main = false;
  // Has no camera of its own, so the search has to climb past it to the grandparent.
  Object& holder = rig.create_child("Holder");
  SceneButton& under_rig = button(holder.create_child("Button"));
  SceneButton& loose = button(e.create_object("Loose"));
  e.frame();
  EXPECT_EQ(under_rig.view_camera.get(), &rig_cam);
  EXPECT_EQ(loose.view_camera.get(), main_cam.get<Camera>());
}

}  // namespace

namespace {

TEST_F(StartUp, FieldsStartAtTheirDefaults) {
  // No frame is run here, so these are the values before start-up, with sprite ids still -1 and no
  // camera found.
  SceneButton& b = e.create_object("Button").add<SceneButton>();
  EXPECT_EQ(b.down_sprite_name, "button_down");
  EXPECT_EQ(b.up_sprite_name, "button_up");
  // The same as the up sprite, so a completed press looks released unless the scene names another,
  // as the Rig scene does for Near.
  EXPECT_EQ(b.pressed_sprite_name, "button_up");
  EXPECT_EQ(b.itemNumber, 0);
  EXPECT_EQ(b.down_sprite_id, -1);
  EXPECT_EQ(b.up_sprite_id, -1);
  EXPECT_EQ(b.pressed_sprite_id, -1);
  EXPECT_TRUE(b.ActionDown.empty());
  EXPECT_TRUE(b.ActionUp.empty());
  EXPECT_FALSE(b.targetObject);
  EXPECT_FALSE(b.view_camera);
  EXPECT_TRUE(b.down_sound.empty() && b.up_sound.empty() && b.pressed_sound.empty());
  EXPECT_FALSE(b.button_down());
  EXPECT_FLOAT_EQ(b.target_scale, 1.1f);
  EXPECT_FLOAT_EQ(b.scale_time, 0.05f);
  EXPECT_FLOAT_EQ(b.pressed_wait, 0.3f);
}

}  // namespace
