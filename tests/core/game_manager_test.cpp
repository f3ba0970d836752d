// The game state: one object for the run and its fields by name (the scenario runner's gm).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/GameManager.h"

namespace {

// Checks the shared game state against a table written out by hand, which pairs each public name
// with the address of the member it should reach. Both tests take the object from Instance() and
// compare addresses, so the values held in the run's state are neither read nor changed.
TEST(GameManager, OneObjectForTheRun) { EXPECT_EQ(&GameManager::Instance(), &GameManager::Instance()); }

TEST(GameManager, EveryFieldIsReachedByItsOwnName) {
  GameManager& gm = GameManager::Instance();
  struct Row {
    const char* name;
    GameManager::Text* slot;
  };
  // The rows stand in the order of field_names(), because the loop below pairs the two by
  // position. Spelling differs between groups: the target's brow answers to "eye_brow", the girl's
  // to "girl_eyebrow".
  const Row rows[] = {
      {"blushon", &gm.target.blushon},           {"lips", &gm.target.lips},
      {"lens", &gm.target.lens},                 {"eye_brow", &gm.target.eyebrow},
      {"eye_shade", &gm.target.eyeshade},       {"eye_lash", &gm.target.eyelash},
      {"hair", &gm.target.hair},                 {"dress", &gm.target.dress},
      {"shoes", &gm.target.shoes},               {"glasses", &gm.target.glasses},
      {"level_no", &gm.level_no},         {"girl_blushon", &gm.girl.blushon},
      {"girl_lips", &gm.girl.lips},       {"girl_lens", &gm.girl.lens},
      {"girl_eyebrow", &gm.girl.eyebrow}, {"girl_eyeshade", &gm.girl.eyeshade},
      {"girl_eyelash", &gm.girl.eyelash}, {"girl_hair", &gm.girl.hair},
      {"girl_dress", &gm.girl.dress},     {"girl_shoes", &gm.girl.shoes},
      {"girl_glasses", &gm.girl.glasses}, {"boy_coat", &gm.boy.coat},
      {"boy_pent", &gm.boy.pent},         {"boy_shoes", &gm.boy.shoes},
      {"boy_tie", &gm.boy.tie},           {"boy_bow", &gm.boy.bow},
      {"boy_glasses", &gm.boy.glasses},   {"boy_eyebrow", &gm.boy.eyebrow},
      {"boy_hair", &gm.boy.hair},         {"boy_shirt", &gm.boy.shirt},
      {"scene_name", &gm.scene_name},     {"current_scene", &gm.current_scene},
  };
  // This has to stop the test, since the loop indexes rows without a bound and a longer list would
  // read past its end.
  ASSERT_EQ(GameManager::field_names().size(), std::size(rows));
  std::size_t i = 0;
  std::set<GameManager::Text*> slots;
  for (const char* listed : GameManager::field_names()) {
    const Row& r = rows[i++];
    EXPECT_EQ(std::string(listed), r.name) << "the listed order";
    EXPECT_EQ(gm.field(r.name), r.slot) << r.name;
    slots.insert(r.slot);
  }
  // The set drops repeats, so a full count shows that no two names share a slot.
  EXPECT_EQ(slots.size(), std::size(rows));
  EXPECT_EQ(gm.field("Lips"), nullptr);  // names are exact
  EXPECT_EQ(gm.field("instance"), nullptr);
}

}  // namespace
