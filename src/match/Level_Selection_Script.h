#pragma once
// The level map: twenty level buttons with their locks and stars, the coin balance, the first-time
// gift, buying levels for coins, coins for a watched video, and starting a level by copying its
// target look from the level button's preview into the game state.
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/object.h"
#include "platform/time/routine.h"

class Level_Selection_Script : public eng::Behaviour {
 public:
  static constexpr int kGift = 50;
  static constexpr int kVideoReward = 500;

  // The first-time gift: 0 until its popup is shown, then kGift.
  int coins = 0;

  void start() override;
  eng::Routine scene_start();

  void level_btn();
  void level_locked_btn();
  void ok_btn();
  void cross_btn();
  void ok_btn2();
  void store_btn();
  eng::Routine store();
  eng::Routine back();
  void ShowRewardedVideo();
  void CompleteMethod();
  void button_sound();

  // A lock's price as the player reads it: decimal digits, optionally signed and padded with
  // blanks. Nullopt when it does not read as a whole number of coins that is 0 or more: such a
  // level is never sold.
  static std::optional<int> read_price(std::string_view text);
  // The price label of a level button (child 0 of child 1 of its lock overlay); null when absent.
  static eng::Object* price_label(eng::Object& level_button);
  // "Level7" -> 7; 0 when the name is not a level button's.
  static int level_number(std::string_view name);

 private:
  void open_level(eng::Object& level_button);
  void show_balance();
  // The level button a press came from: the pressed control or one of its ancestors.
  static eng::Object* level_button_of(eng::Object* pressed);
  void copy_target_look(eng::Object& level_button);
  // Pays the gift at most once, however often its OK is pressed.
  bool gift_paid_ = false;
};
