/*
 * Checks that one component of a type stays the single instance while objects are created and
 * destroyed and scenes are loaded again. Each test builds its own Engine, though Instance() takes
 * no engine argument. The tests run a frame before they check that a destroyed object is gone.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/scene/PersistentSingleton.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

using namespace eng;

namespace {

// The counter tells a surviving instance from a newly made one, which starts at 0.
struct TestKeeper : PersistentSingleton<TestKeeper> {
  int counter = 0;
};

// Never claims the slot itself, so only the scene search can find it.
struct ShyKeeper : PersistentSingleton<ShyKeeper> {
  // Overriding awake without calling the base version is what leaves the slot unclaimed.
  void awake() override {}
};

}  // namespace

SALON_REGISTER(TestKeeper) { t.field("counter", &TestKeeper::counter); }
SALON_REGISTER(ShyKeeper) {}

namespace {

std::string scene_file(const char* name) { return std::string(SALON_SOURCE_DIR) + "/tests/scenes/" + name; }

int objects_named(Engine& e, const std::string& name) {
  int n = 0;
  e.walk_all([&](Object& o) { n += o.name == name; });
  return n;
}

TEST(PersistentSingleton, LaterCopyDestroysItsOwnObject) {
  Engine e;
  Object& first = e.create_object("First");
  auto& kept = first.add<TestKeeper>();
  Object& second = e.create_object("Second");
  second.add<TestKeeper>();
  // The Ref reads as empty once its object is gone, so it can be tested after the frame, when a
  // plain pointer would dangle.
  Ref<Object> copy(&second);
  e.frame();
  EXPECT_FALSE(copy);
  EXPECT_EQ(TestKeeper::Instance(), &kept);
  EXPECT_TRUE(first.kept_across_loads());
}

TEST(PersistentSingleton, FirstInstanceKeepsItsStateWhenItsSceneLoadsAgain) {
  Engine e;
  ASSERT_TRUE(e.load_file_now(scene_file("keeper.json")));
  TestKeeper* first = TestKeeper::Instance();
  ASSERT_EQ(first, e.find("Keeper")->get<TestKeeper>());
  first->counter = 7;
  ASSERT_TRUE(e.load_file_now(scene_file("keeper.json")));
  e.frame();
  EXPECT_EQ(objects_named(e, "Keeper"), 1);
  EXPECT_EQ(objects_named(e, "Scenery"), 1);  // the rest of the scene loaded as usual
  EXPECT_EQ(TestKeeper::Instance(), first);
  EXPECT_EQ(first->counter, 7);
}

TEST(PersistentSingleton, InstanceWithNoneLoadedCreatesOneKeptAcrossLoads) {
  Engine e;
  TestKeeper* made = TestKeeper::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->object().kept_across_loads());
  // The object made on demand is named after the component type. The last test relies on this when
  // it counts objects named ShyKeeper.
  EXPECT_EQ(made->object().name, "TestKeeper");
  EXPECT_EQ(TestKeeper::Instance(), made);
  ASSERT_TRUE(e.load_file_now(scene_file("empty.json")));
  e.frame();
  EXPECT_EQ(TestKeeper::Instance(), made);
}

TEST(PersistentSingleton, DestroyedInstanceCountsAsAbsent) {
  Engine e;
  TestKeeper* old = TestKeeper::Instance();
  old->counter = 5;
  // A new keeper could land at the old address, so the test goes by the Ref and by counter, 5
  // before and 0 after, and not by comparing pointers.
  Ref<TestKeeper> old_ref(old);
  e.destroy(&old->object());
  e.frame();
  ASSERT_FALSE(old_ref);
  TestKeeper* fresh = TestKeeper::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->counter, 0);
  EXPECT_TRUE(fresh->object().kept_across_loads());
}

TEST(PersistentSingleton, InstanceFindsAnActiveUnclaimedOneInTheScene) {
  Engine e;
  // Created before the active one, so a search in creation order that ignored the active flag
  // would return the wrong keeper.
  Object& hidden = e.create_object("Hidden");
  hidden.set_active(false);
  hidden.add<ShyKeeper>();
  Object& shown = e.create_object("Shown");
  auto& wanted = shown.add<ShyKeeper>();
  EXPECT_EQ(ShyKeeper::Instance(), &wanted);
  EXPECT_EQ(objects_named(e, "ShyKeeper"), 0);  // nothing new was made
}

}  // namespace
