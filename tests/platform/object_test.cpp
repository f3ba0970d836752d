// The object tree: activation, transforms, checked handles, deferred destruction, objects kept
// across loads, find, registered component types and operations called by name.
#include <gtest/gtest.h>

#include "helpers/engine_harness.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"

using namespace eng;
using eng::testing::EngineTest;

namespace {

// Writes its callbacks to one shared list as "name.hook", so a test can compare the order across
// several objects in a single check.
struct Hooks : Behaviour {
  // Static because add<Hooks>() passes no argument through which a list could be handed over.
  // While it is null, put() drops the event.
  static inline std::vector<std::string>* trace = nullptr;
  void put(const char* h) {
    if (trace) trace->push_back(object().name + "." + h);
  }
  void awake() override { put("awake"); }
  void on_enable() override { put("enable"); }
  void start() override { put("start"); }
  void update() override { put("update"); }
  void on_disable() override { put("disable"); }
  void on_destroy() override { put("destroy"); }
};

class ObjectTest : public EngineTest {
 protected:
  ObjectTest() { Hooks::trace = &trace; }
  // Cleared here because this body runs before the members and the base fixture are destroyed. A
  // hook that fires while the engine goes down then finds null instead of a dead vector.
  ~ObjectTest() override { Hooks::trace = nullptr; }
  std::vector<std::string> trace;
  // Returns the component, not the object; a test that needs the object takes it from object().
  Hooks& hooked(const char* name, Object* parent = nullptr) { return engine_.create_object(name, parent).add<Hooks>(); }
};

TEST_F(ObjectTest, ActivationFollowsTheParentAndDrivesTheHooks) {
  auto& parent = engine_.create_object("Panel");
  parent.tag = "menu";
  auto& h = hooked("Item", &parent);
  Object& item = h.object();
  engine_.frame();
  parent.set_active(false);
  EXPECT_TRUE(item.active_self());
  EXPECT_FALSE(item.active_in_hierarchy());
  engine_.frame();
  // Item is already inactive through Panel, so dropping its own flag changes nothing in play. It
  // does matter for the next line: Panel comes back, but Item stays off until its own flag is set
  // again, and that is where the second enable comes from.
  item.set_active(false);  // no change in play: no hooks
  parent.set_active(true);
  item.set_active(true);
  engine_.frame();
  engine_.destroy(&parent);
  engine_.frame();
  // The frame with Panel inactive adds no update. The second enable has no start after it, since
  // start runs once per component. The last frame after destroy() gives disable and destroy but no
  // further update.
  EXPECT_EQ(trace, (std::vector<std::string>{"Item.awake", "Item.enable", "Item.start", "Item.update", "Item.disable",
                                             "Item.enable", "Item.update", "Item.disable", "Item.destroy"}));
}

// Builder adds a sibling component and a child while its own object is still waking up. A pass
// that walks the parts afterwards must not enable these newcomers a second time.
TEST_F(ObjectTest, PartsAddedDuringAwakeAreEnabledOnce) {
  struct Builder : Behaviour {
    void awake() override {
      Hooks::trace->push_back("build");
      object().add<Hooks>();
      object().create_child("Part").add<Hooks>();
    }
  };
  auto o = std::make_unique<Object>("Kit");
  o->add<Builder>();
  // The object is built outside the engine and handed over whole. No frame runs after this, so the
  // expected trace has no start or update.
  engine_.adopt_root(std::move(o));
  EXPECT_EQ(trace, (std::vector<std::string>{"build", "Kit.awake", "Kit.enable", "Part.awake", "Part.enable"}));
}

TEST_F(ObjectTest, WorldTransformsComposeThroughParents) {
  auto& parent = engine_.create_object("Parent");
  parent.set_local_position(Vec3{1, 0, 2});
  parent.set_local_rotation(90);
  parent.set_local_scale({2, 2});
  auto& child = engine_.create_object("Child", &parent);
  child.set_local_position(Vec3{1, 0, 1});
  child.set_local_scale({0.5f, 1});

  // The child's offset (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved
  // by the parent's (1, 0) to (1, 2). Depth is neither scaled nor turned: 2 + 1 = 3.
  Vec3 w = child.world_position();
  EXPECT_NEAR(w.x, 1, 1e-5);
  EXPECT_NEAR(w.y, 2, 1e-5);
  EXPECT_NEAR(w.z, 3, 1e-5);
  // Scales multiply per axis: 2 * 0.5 = 1 and 2 * 1 = 2.
  EXPECT_EQ(child.world_scale(), (Vec2{1, 2}));

  auto version = child.transform_version();
  parent.set_local_position(Vec3{0, 0, 2});
  EXPECT_NE(child.transform_version(), version) << "a parent's move changes the child's world transform";
  // The parent moved along x alone, from 1 to 0, so the child's world y keeps its value.
  EXPECT_NEAR(child.world_position().y, 2, 1e-5);

  // The setter has to undo the parent's transform. With the parent at (0, 0, 2), the offset (5, 5)
  // turns back to (5, -5) and halves to (2.5, -2.5), and the local depth becomes -2.
  child.set_world_position(Vec3{5, 5, 0});
  EXPECT_NEAR(child.world_position().x, 5, 1e-4);
  EXPECT_NEAR(child.world_position().y, 5, 1e-4);
  EXPECT_NEAR(child.world_position().z, 0, 1e-5);
}

TEST_F(ObjectTest, DestructionIsDeferredAndHandlesThenReadNull) {
  auto& h = hooked("Doomed");
  Object& doomed = h.object();
  auto& child = engine_.create_object("Child", &doomed);
  // One handle each for the destroyed object, its child and its component. Neither the child nor
  // the component is passed to destroy() itself, yet both handles must read null once the object
  // is gone.
  Ref<Object> obj(&doomed), kid(&child);
  Ref<Hooks> comp(&h);
  engine_.frame();
  // Drops the awake, enable, start and update of the first frame, so the check below sees the
  // destruction alone.
  trace.clear();

  engine_.destroy(&doomed);
  EXPECT_TRUE(obj) << "still there until the end of the frame";
  EXPECT_EQ(engine_.find_quiet("Doomed"), nullptr) << "but no longer found";
  EXPECT_EQ(engine_.find_quiet("Child"), nullptr) << "nor are its children";
  engine_.frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"Doomed.disable", "Doomed.destroy"})) << "no update once destroyed";
  EXPECT_FALSE(obj);
  EXPECT_FALSE(kid);
  EXPECT_FALSE(comp);
  EXPECT_EQ(obj.get(), nullptr);
}

TEST_F(ObjectTest, RemovingAComponentIsDeferredToo) {
  auto& h = hooked("Owner");
  Ref<Hooks> ref(&h);
  engine_.frame();
  trace.clear();
  h.object().remove_component(&h);
  EXPECT_TRUE(ref);
  engine_.frame();
  // Unlike a destroyed object, a removed component still gets the update of the frame at whose end
  // it goes.
  EXPECT_EQ(trace, (std::vector<std::string>{"Owner.update", "Owner.disable", "Owner.destroy"}));
  EXPECT_FALSE(ref);
}

TEST_F(ObjectTest, KeptObjectsSurviveALoadAndTheRestGo) {
  Ref<Object> music(&engine_.create_object("Music"));
  // Note is not marked as kept; it survives because its parent is.
  engine_.create_object("Note", music.get());
  Ref<Object> stays_behind(&engine_.create_object("Level"));
  engine_.keep_across_loads(music.get());
  ASSERT_TRUE(load(1, {{"name", "next"}, {"objects", {{{"name", "Level"}}}}}));
  EXPECT_TRUE(music);
  EXPECT_FALSE(stays_behind);
  // Comparing pointers shows that the same object came through the load, not a new one of that
  // name.
  EXPECT_EQ(engine_.find("Music"), music.get());
  EXPECT_NE(engine_.find("Note"), nullptr);
  // The new scene brings its own Level, so the name is found although the handle to the old Level
  // reads null.
  EXPECT_NE(engine_.find("Level"), nullptr);
  // A second load shows that the mark is not used up by the first. This scene is empty, so it
  // cannot supply a Music of its own.
  ASSERT_TRUE(load(2, {{"name", "after"}, {"objects", nlohmann::json::array()}}));
  EXPECT_TRUE(music);
}

TEST_F(ObjectTest, FindTakesTheFirstActiveInHierarchyOrderAndLogsAMissOnce) {
  nlohmann::json target = {{"name", "Target"}};
  nlohmann::json hidden = {{"name", "Target"}, {"active", false}};
  ASSERT_TRUE(load(1, {{"name", "spa"},
                       {"objects",
                        {{{"name", "Shelf"}, {"active", false}, {"children", {target}}},
                         {{"name", "Room"}, {"children", {hidden, {{"name", "Corner"}, {"children", {target}}}}}},
                         target}}}));
  // The Target under Shelf is off through its parent, and the first one in Room is off itself. The
  // next in depth-first order lies inside Corner; a search level by level would have returned the
  // one at the root.
  Object* found = engine_.find("Target");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->path(), "Room/Corner/Target");

  EXPECT_EQ(engine_.find("Bar"), nullptr);
  EXPECT_EQ(engine_.find("Bar"), nullptr);
  // Both lookups return null, but the second adds no line to the log.
  EXPECT_EQ(log_count("missing scene object 'Bar' in scene spa"), 1);
  // A kept object is found after the scene's own.
  engine_.keep_across_loads(&engine_.create_object("Bar"));
  // The two misses above must not be remembered as the answer for this name.
  EXPECT_NE(engine_.find("Bar"), nullptr);
}

// A game component with fields set from scene files and operations called by name.
struct Tally : Behaviour {
  int count = 0;
  float rate = 0;
  std::string label;
  Vec2 spot;
  Ref<Object> target;
  std::vector<Ref<Object>> items;
  SpriteRef icon = nullptr;
  std::vector<std::optional<int>> calls;
  void add(int n) { count += n; }
  void reset() { count = 0; }
};
// Shares the operation name "Add" with Tally, so that one call by name has two components to
// reach.
struct Other : Behaviour {
  int added = 0;
  void add(int n) { added += n; }
  Routine slowly() {
    ++added;
    co_await wait(0.5);
    added += 10;
  }
};
// Initialised before the tests run, so the type names are known when a fixture loads its scene.
const bool tally_registered = [] {
  TypeBuilder<Tally>("ObjectTestTally")
      .field("count", &Tally::count)
      .field("rate", &Tally::rate)
      .field("label", &Tally::label)
      .field("spot", &Tally::spot)
      .field("target", &Tally::target)
      .field("items", &Tally::items)
      .field("icon", &Tally::icon)
      .op("Add", &Tally::add)
      .op("Reset", &Tally::reset);
  TypeBuilder<Other>("ObjectTestOther").op("Add", &Other::add).op("Slowly", &Other::slowly);
  return true;
}();

class ComponentTest : public EngineTest {
 protected:
  // The sprite goes in before the scene is loaded, because the icon field refers to it by id. The
  // id "star#0" is what the scene writes; the name "star" is what the test reads back.
  ComponentTest() {
    SpriteDef star;
    star.id = "star#0";
    star.name = "star";
    star.width = star.height = star.w = star.h = 10;
    engine_.sprites().add(star);
    nlohmann::json tally = {{"type", "ObjectTestTally"}, {"count", 4},          {"rate", 0.5},
                            {"label", "hello"},          {"spot", {1.5, -2}},   {"target", "Hidden"},
                            {"items", {"Hidden", "Board/Slot"}}, {"icon", "star#0"}};
    // Board refers to Hidden, which comes later in the same scene, so references can be resolved
    // only once the objects exist. The result is stored because a fatal assertion cannot be used
    // in a constructor; the tests check it.
    ok = load(3, {{"name", "counting"},
                  {"objects",
                   {{{"name", "Board"},
                     {"components", {tally, {{"type", "ObjectTestOther"}}}},
                     {"children", {{{"name", "Slot"}}}}},
                    {{"name", "Hidden"}, {"active", false}}}}});
    board = engine_.find("Board");
  }
  bool ok = false;
  Object* board = nullptr;
};

TEST_F(ComponentTest, SceneFilesSetRegisteredFieldsAndReferencesReachInactiveObjects) {
  ASSERT_TRUE(ok);
  ASSERT_NE(board, nullptr);
  auto* t = board->get<Tally>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->count, 4);
  EXPECT_FLOAT_EQ(t->rate, 0.5f);
  EXPECT_EQ(t->label, "hello");
  EXPECT_EQ(t->spot, (Vec2{1.5f, -2}));
  ASSERT_TRUE(t->target);
  EXPECT_EQ(t->target->name, "Hidden");
  EXPECT_FALSE(t->target->active_self());
  ASSERT_EQ(t->items.size(), 2u);
  // The list keeps the order of the scene file, and its second entry was given as a path rather
  // than a plain name.
  EXPECT_EQ(t->items[1]->path(), "Board/Slot");
  ASSERT_NE(t->icon, nullptr);
  EXPECT_EQ(t->icon->name, "star");
  EXPECT_EQ(t->type_name(), "ObjectTestTally");
}

TEST_F(ComponentTest, BadFieldsAreReportedWithTheirPath) {
  (void)(load(4, {{"name", "bad"},
                        {"objects",
                         {{{"name", "B"},
                           {"components", {{{"type", "ObjectTestTally"}, {"count", "four"}, {"nonsense", 1}, {"target", "Nobody"}}}}}}}}));
  // The path counts from 0 through the objects and their components. All three mistakes come from
  // one load, so the first must not hide the others.
  EXPECT_TRUE(log().contains("/objects/0/components/0/count: expected an integer"));
  EXPECT_TRUE(log().contains("unknown field 'nonsense' of ObjectTestTally"));
  EXPECT_TRUE(log().contains("no object named 'Nobody'"));
}

TEST_F(ComponentTest, CallingByNameRunsOnEveryComponentThatHasIt) {
  ASSERT_NE(board, nullptr);
  // The result is the number of components that ran the operation. Tally goes from 4 to 7 and
  // Other from 0 to 3.
  EXPECT_EQ(engine_.call(board, "Add", 3), 2);
  EXPECT_EQ(board->get<Tally>()->count, 7);
  EXPECT_EQ(board->get<Other>()->added, 3);
  EXPECT_EQ(engine_.call(board, "Reset"), 1);
  EXPECT_EQ(board->get<Tally>()->count, 0);
  EXPECT_EQ(engine_.call(board, "Add"), 2) << "a missing argument reads as 0";

  // An operation may be a routine of the component: it runs up to its first wait, then on.
  board->get<Other>()->added = 0;
  EXPECT_EQ(engine_.call(board, "Slowly"), 1);
  EXPECT_EQ(board->get<Other>()->added, 1);
  // This is just as long as the wait in slowly(), so the routine must resume by then and add its
  // 10 to the 1.
  engine_.run_for(0.5);
  EXPECT_EQ(board->get<Other>()->added, 11);

  EXPECT_EQ(engine_.call(board, "Explode"), 0);
  EXPECT_EQ(engine_.call(board, "Explode", 1), 0);
  // The two calls differ in their argument, but the miss is logged once for the name.
  EXPECT_EQ(log_count("unknown operation 'Explode'"), 1);
  EXPECT_EQ(engine_.call(nullptr, "Add", 1), 0);
}

}  // namespace

namespace {

TEST_F(ComponentTest, GeneratedObjectsGetTheirTemplatesFieldsAndNumbers) {
  nlohmann::json tmpl = {{"name", "Drop{i}"},
                         {"components", {{{"type", "ObjectTestTally"}, {"label", "drop {i}"}, {"count", 7}, {"target", "Hidden"}}}}};
  // Three columns by two rows make six drops. Index 4 is the middle of the second row, so it lies
  // at (-1 + 0.5, 1 - 0.5) = (-0.5, 0.5).
  nlohmann::json grid = {{"shape", "grid"}, {"origin", {-1, 1}}, {"cells", {3, 2}}, {"step", 0.5}, {"template", tmpl}};
  ASSERT_TRUE(load(5, {{"name", "rain"},
                       {"objects", {{{"name", "Hidden"}, {"active", false}}, {{"name", "Cloud"}, {"children", {{{"generate", grid}}}}}}}}));
  Object* cloud = engine_.find("Cloud");
  ASSERT_NE(cloud, nullptr);
  ASSERT_EQ(cloud->child_count(), 6u);
  for (std::size_t k = 0; k < 6; ++k) {
    Object* drop = cloud->child(k);
    // The number put in for {i} starts at 1, while child indices start at 0.
    EXPECT_EQ(drop->name, "Drop" + std::to_string(k + 1));
    auto* t = drop->get<Tally>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->label, "drop " + std::to_string(k + 1));
    EXPECT_EQ(t->count, 7);
    EXPECT_TRUE(t->target);
  }
  // Row by row from the origin, left to right, rows going down.
  EXPECT_EQ(cloud->child(4)->local_position(), (Vec3{-0.5f, 0.5f, 0}));
}

TEST(Generator, EllipseCellsComeTopRowFirstAndStopAtTheCount) {
  // The upper radius holds 1.8 / 0.104 = 17.3 steps, so the top row is j = 17. There the half
  // width is about 0.263, or 2.5 steps, which gives five cells; index 5 therefore begins the row
  // below.
  nlohmann::json gen = {{"shape", "ellipse"}, {"centre", {0, 0.8}}, {"radii", {1.4, 1.8}},
                        {"step", 0.104}, {"count", 720}, {"template", {{"name", "Box{i}"}}}};
  std::vector<std::string> errors;
  auto list = expand_generator(gen, "/g", errors);
  ASSERT_TRUE(errors.empty());
  ASSERT_EQ(list.size(), 720u);
  EXPECT_EQ(list[0]["name"], "Box1");
  EXPECT_NEAR(list[0]["pos"][0].get<double>(), -0.208, 1e-9);  // top row j = 17 holds i = -2..2
  EXPECT_NEAR(list[0]["pos"][1].get<double>(), 0.8 + 17 * 0.104, 1e-9);
  EXPECT_NEAR(list[5]["pos"][1].get<double>(), 0.8 + 16 * 0.104, 1e-9);

  // By area the ellipse has room for about 732 cells, so 720 fit and 5000 cannot.
  gen["count"] = 5000;
  errors.clear();
  expand_generator(gen, "/g", errors);
  // One error covers the whole shortfall, and its path is the field's name appended to the prefix
  // passed in.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/g/count"), std::string::npos);
}

}  // namespace
