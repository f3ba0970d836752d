/*
 * Keeps the run's one shared record and lets callers reach its fields by name. The lookup rests on
 * two parallel lists, the names and the member pointers, matched by position.
 */
#include "core/GameManager.h"

#include <initializer_list>

GameManager* GameManager::instance = nullptr;

GameManager& GameManager::Instance() {
  if (!instance) instance = new GameManager();  // lives until the process ends
  return *instance;
}

namespace {
// Declaration order.
constexpr std::initializer_list<const char*> kFieldNames = {
    "blushon", "lips", "lens", "eye_brow", "eye_shade", "eye_lash", "hair", "dress", "shoes", "glasses",
    "level_no", "girl_blushon", "girl_lips", "girl_lens", "girl_eyebrow", "girl_eyeshade", "girl_eyelash",
    "girl_hair", "girl_dress", "girl_shoes", "girl_glasses", "boy_coat", "boy_pent", "boy_shoes", "boy_tie",
    "boy_bow", "boy_glasses", "boy_eyebrow", "boy_hair", "boy_shirt", "scene_name", "current_scene"};
}  // namespace

const std::initializer_list<const char*>& GameManager::field_names() {
  // Copying an initializer_list does not copy its elements; the names stay valid because
  // kFieldNames has static storage.
  static const std::initializer_list<const char*> names = kFieldNames;
  return names;
}

// The slots must follow the order of kFieldNames: "level_no" is at index 10 in both. A name added
// to one list alone would make later names return the wrong field.
GameManager::Text* GameManager::field(std::string_view name) {
  Text* slots[] = {&blushon, &lips, &lens, &eye_brow, &eye_shade, &eye_lash, &hair, &dress, &shoes, &glasses,
                   &level_no, &girl_blushon, &girl_lips, &girl_lens, &girl_eyebrow, &girl_eyeshade, &girl_eyelash,
                   &girl_hair, &girl_dress, &girl_shoes, &girl_glasses, &boy_coat, &boy_pent, &boy_shoes, &boy_tie,
                   &boy_bow, &boy_glasses, &boy_eyebrow, &boy_hair, &boy_shirt, &scene_name, &current_scene};
  std::size_t i = 0;
  for (const char* n : kFieldNames) {
    if (name == n) return slots[i];
    ++i;
  }
  return nullptr;
}
