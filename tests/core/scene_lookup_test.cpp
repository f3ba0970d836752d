// The remembering lookup answers as the engine's find does.
#include <gtest/gtest.h>

#include <string>

#include "core/SceneLookup.h"
#include "platform/scene/engine.h"

using namespace eng;

namespace {

std::string scene_file(const char* name) { return std::string(SALON_SOURCE_DIR) + "/tests/scenes/" + name; }

TEST(SceneLookup, FollowsRenamesDeactivationAndDestruction) {
  Engine e;
  Object& first = e.create_object("Lookup_Bar");
  Object& second = e.create_object("Lookup_Bar");
  EXPECT_EQ(SceneLookup::find("Lookup_Bar"), &first);
  // The remembered object still exists but is inactive, so the answer must move on to the second
  // one.
  first.set_active(false);
  EXPECT_EQ(SceneLookup::find("Lookup_Bar"), &second);
  // The first is still inactive here, so once the second is renamed nothing answers to the name.
  second.name = "Lookup_Other";
  EXPECT_EQ(SceneLookup::find("Lookup_Bar"), nullptr);
  first.set_active(true);
  EXPECT_EQ(SceneLookup::find("Lookup_Bar"), &first);
  e.destroy(&first);
  // The frame lets the destruction finish; the lookup must then give null, not the remembered
  // address.
  e.frame();
  EXPECT_EQ(SceneLookup::find("Lookup_Bar"), nullptr);
}

TEST(SceneLookup, ANewScenesObjectComesBeforeAKeptOneOfTheSameName) {
  Engine e;
  Object& kept = e.create_object("Scenery");
  e.keep_across_loads(&kept);
  EXPECT_EQ(SceneLookup::find("Scenery"), &kept);
  ASSERT_TRUE(e.load_file_now(scene_file("keeper.json")));
  // The kept object was remembered under this name a moment ago, so the load has to displace that
  // answer.
  Object* from_scene = SceneLookup::find("Scenery");
  EXPECT_NE(from_scene, &kept);
  EXPECT_EQ(from_scene, e.find("Scenery"));
}

}  // namespace
