// The game state: one object for the run and its fields by name (the scenario runner's gm).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/GameManager.h"

namespace {

// Compares addresses, not contents: two calls must give the very same object.
TEST(GameManager, OneObjectForTheRun) { EXPECT_EQ(&GameManager::Instance(), &GameManager::Instance()); }

// Ties three things together for each field: its place in the listed names, its exact name, and
// the address the lookup returns. Only addresses are taken, so the shared object's values stay
// unchanged for other tests.
TEST(GameManager, EveryFieldIsReachedByItsOwnName) {
  GameManager& gm = GameManager::Instance();
  struct Row {
    const char* name;
    GameManager::Text* slot;
  };
  // Kept in the order of field_names(), since the loop pairs the two by position. A new field
  // needs its row at the same place.
  const Row rows[] = {
      {"blushon", &gm.blushon},           {"lips", &gm.lips},
      {"lens", &gm.lens},                 {"eye_brow", &gm.eye_brow},
      {"eye_shade", &gm.eye_shade},       {"eye_lash", &gm.eye_lash},
      {"hair", &gm.hair},                 {"dress", &gm.dress},
      {"shoes", &gm.shoes},               {"glasses", &gm.glasses},
      {"level_no", &gm.level_no},         {"girl_blushon", &gm.girl_blushon},
      {"girl_lips", &gm.girl_lips},       {"girl_lens", &gm.girl_lens},
      {"girl_eyebrow", &gm.girl_eyebrow}, {"girl_eyeshade", &gm.girl_eyeshade},
      {"girl_eyelash", &gm.girl_eyelash}, {"girl_hair", &gm.girl_hair},
      {"girl_dress", &gm.girl_dress},     {"girl_shoes", &gm.girl_shoes},
      {"girl_glasses", &gm.girl_glasses}, {"boy_coat", &gm.boy_coat},
      {"boy_pent", &gm.boy_pent},         {"boy_shoes", &gm.boy_shoes},
      {"boy_tie", &gm.boy_tie},           {"boy_bow", &gm.boy_bow},
      {"boy_glasses", &gm.boy_glasses},   {"boy_eyebrow", &gm.boy_eyebrow},
      {"boy_hair", &gm.boy_hair},         {"boy_shirt", &gm.boy_shirt},
      {"scene_name", &gm.scene_name},     {"current_scene", &gm.current_scene},
  };
  // Must stop the test on a mismatch, because the loop would index past the end of rows if more
  // names were listed.
  ASSERT_EQ(GameManager::field_names().size(), std::size(rows));
  std::size_t i = 0;
  std::set<GameManager::Text*> slots;
  for (const char* listed : GameManager::field_names()) {
    const Row& r = rows[i++];
    EXPECT_EQ(std::string(listed), r.name) << "declaration order";
    EXPECT_EQ(gm.field(r.name), r.slot) << r.name;
    slots.insert(r.slot);
  }
  // A set drops duplicates, so an equal size proves that no two rows point at the same field.
  EXPECT_EQ(slots.size(), std::size(rows));
  EXPECT_EQ(gm.field("Lips"), nullptr);  // names are exact
  EXPECT_EQ(gm.field("instance"), nullptr);
}

}  // namespace
