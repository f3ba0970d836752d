#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// What one screen tells a later one during a run. Nothing here is saved; a field is null
// (std::nullopt) until a writer sets it and is never reset.
class GameManager {
 public:
  using Text = std::optional<std::string>;
  static GameManager& Instance();

  // Target look of the current match level.
  Text blushon, lips, lens, eye_brow, eye_shade, eye_lash, hair, dress, shoes, glasses;
  Text level_no;
  // The girl's look from free play.
  Text girl_blushon, girl_lips, girl_lens, girl_eyebrow, girl_eyeshade, girl_eyelash;
  Text girl_hair, girl_dress, girl_shoes, girl_glasses;
  // The boy's look from free play.
  Text boy_coat, boy_pent, boy_shoes, boy_tie, boy_bow, boy_glasses, boy_eyebrow, boy_hair, boy_shirt;
  // Routing.
  Text scene_name;
  Text current_scene;

  // The item a look field names: none for null and for an empty text alike, so that every reader
  // (studios, photo) takes an emptied field the same way.
  static std::optional<std::string_view> item(const Text& field) {
    if (!field || field->empty()) return std::nullopt;
    return std::string_view(*field);
  }

  // Field access by name for automation and tests; null when the name is unknown.
  Text* field(std::string_view name);
  static const std::initializer_list<const char*>& field_names();

 private:
  GameManager() = default;
  static GameManager* instance;
};
