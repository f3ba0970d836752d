#pragma once
// The photo scene: the girl and the boy in everything chosen in the studios, in front of a
// background the player cycles through; the two can swap places, and the camera button saves the
// picture (without the buttons) as a PNG.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameManager.h"
#include "figure/MakeupTools.h"
#include "platform/base/math.h"
#include "platform/scene/object.h"
#include "platform/scene/registry.h"
#include "platform/time/routine.h"

namespace Photo {
class Atlases;
}

class ScreenShot_Scene_Script : public eng::Behaviour, public FaceMakeupLists {
 public:
  std::vector<eng::SpriteRef> hair_array, long_dress_array, shoes_array, glasses_array;
  std::vector<eng::SpriteRef> boy_coat_array, boy_pent_array, boy_shoes_array, boy_tie_array, boy_bow_array,
      boy_glasses_array, boy_eye_brow_array, boy_hair_array, boy_shirt_array;
  std::vector<eng::Vec2> hair_pos, dress_pos, shoes_pos, glasses_pos, boy_hair_pos, boy_shirt_pos, boy_pent_pos;
  std::vector<eng::SpriteRef> bgz;

  int bg_no = 0;
  int character_no = 0;

  // Where "Girl" and "Boy" stand for each value of character_no.
  static constexpr eng::Vec2 kGirlLeft{-1.15f, -1.6f}, kBoyRight{1.15f, -1.1f};  // character_no 0
  static constexpr eng::Vec2 kGirlRight{0.9f, -1.6f}, kBoyLeft{-0.95f, -1.1f};  // character_no 1
  static constexpr int kBackgrounds = 6;
  // The dressing table, one row per layer, in the order the layers are dressed.
  struct Row {
    GameManager::LookPart field;
    std::vector<eng::SpriteRef> ScreenShot_Scene_Script::*list;
    std::string_view layer;
    bool switch_on;
    std::string_view list_field;
    std::vector<eng::Vec2> ScreenShot_Scene_Script::*positions;  // null: no move
    std::string_view positions_field;
  };
  static const std::vector<Row>& rows();

  void start() override;
  void dress_all();
  void bg_btn();
  void switch_character();
  eng::Routine home();
  eng::Routine rate();
  eng::Routine more();
  // The camera button: saves the photo, flashes and plays the shutter.
  void photo_btn();
  eng::Routine take_photo();
  bool saving() const { return saving_; }
  // Where the last photo went, or why it did not; empty before the first.
  const std::string& last_photo() const { return last_photo_; }
  const std::string& last_error() const { return last_error_; }


 private:
  eng::Routine notice(std::string text);
  bool saving_ = false;
  std::string last_photo_, last_error_;
  // The decoded pages the photo draws from, kept for this visit only.
  std::shared_ptr<Photo::Atlases> atlases_;
};
