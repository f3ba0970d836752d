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

  // A look, by the sprite names of its items: the face makeup, the girl's wear and the boy's wear.
  // Each figure wears the parts it has (the boy no makeup but his eyebrows, the girl no coat).
  struct Look {
    Text blushon, lips, lens, eyebrow, eyeshade, eyelash;
    Text hair, dress, shoes, glasses;
    Text coat, pent, tie, bow, shirt;
  };
  Look target;  // the current match level's look
  Look girl;    // the girl's look from free play
  Look boy;     // the boy's look from free play
  Text level_no;
  // One part of one of the three looks, as the screens' tables name it.
  struct LookPart {
    Look GameManager::*look;
    Text Look::*part;
  };
  Text& operator[](LookPart p) { return (this->*p.look).*p.part; }
  const Text& operator[](LookPart p) const { return (this->*p.look).*p.part; }
  // Routing.
  Text scene_name;
  Text current_scene;

  // The item a look field names: none for null and for an empty text alike, so that every reader
  // (studios, photo) takes an emptied field the same way.
  static std::optional<std::string_view> item(const Text& field) {
    if (!field || field->empty()) return std::nullopt;
    return std::string_view(*field);
  }

  // Field access by the names the automation and the tests use ("girl_lips", "eye_brow",
  // "boy_coat"); null when the name is unknown.
  Text* field(std::string_view name);
  static const std::initializer_list<const char*>& field_names();

 private:
  GameManager() = default;
  static GameManager* instance;
};
