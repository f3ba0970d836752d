/*
 * Holds the run's shared state and lets its fields be reached by text name. A list of names and an
 * array of member addresses are walked in step, so position alone ties a name to its field.
 */
#include "core/GameManager.h"

#include <initializer_list>

GameManager* GameManager::instance = nullptr;

GameManager& GameManager::Instance() {
  if (!instance) instance = new GameManager();  // lives until the process ends
  return *instance;
}

namespace {
// The automation's names, in the order of the slots below.
constexpr std::initializer_list<const char*> kFieldNames = {
    "blushon", "lips", "lens", "eye_brow", "eye_shade", "eye_lash", "hair", "dress", "shoes", "glasses",
    "level_no", "girl_blushon", "girl_lips", "girl_lens", "girl_eyebrow", "girl_eyeshade", "girl_eyelash",
    "girl_hair", "girl_dress", "girl_shoes", "girl_glasses", "boy_coat", "boy_pent", "boy_shoes", "boy_tie",
    "boy_bow", "boy_glasses", "boy_eyebrow", "boy_hair", "boy_shirt", "scene_name", "current_scene"};
}  // namespace

const std::initializer_list<const char*>& GameManager::field_names() {
  // Copying an initializer_list copies only the view, so this shares the static array behind
  // kFieldNames.
  static const std::initializer_list<const char*> names = kFieldNames;
  return names;
}

GameManager::Text* GameManager::field(std::string_view name) {
  // A new field must enter both lists at the same position. "girl_lips" is index 12 in the names
  // and so is &girl.lips here. These are addresses, so a caller can write the live field through
  // the result.
  Text* slots[] = {&target.blushon, &target.lips, &target.lens, &target.eyebrow, &target.eyeshade, &target.eyelash,
                   &target.hair, &target.dress, &target.shoes, &target.glasses, &level_no,
                   &girl.blushon, &girl.lips, &girl.lens, &girl.eyebrow, &girl.eyeshade, &girl.eyelash,
                   &girl.hair, &girl.dress, &girl.shoes, &girl.glasses,
                   &boy.coat, &boy.pent, &boy.shoes, &boy.tie, &boy.bow, &boy.glasses, &boy.eyebrow, &boy.hair,
                   &boy.shirt, &scene_name, &current_scene};
  std::size_t i = 0;
  for (const char* n : kFieldNames) {
    if (name == n) return slots[i];
    ++i;
  }
  return nullptr;
}
