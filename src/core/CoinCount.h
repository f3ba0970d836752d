#pragma once
// How a level's coins are shown. `Coin_Reward_Picture` turns the completion popup's sentence into a
// picture: its own text shows "+N" beside a coin, N read from `source`'s text (which keeps the whole
// sentence, only undrawn); with no number in it the sentence shows as it is. `Coin_Count_Up` sits
// on the coin counter's label: while the coins fly (`effect` playing) it counts the label up from
// what it showed to the saved balance under `key`, a tick a step, landing on the balance when
// the flight ends, where the screen itself writes the same number.
#include <string>

#include "platform/scene/object.h"

class Coin_Reward_Picture : public eng::Behaviour {
 public:
  eng::Ref<eng::Object> source;
  void update() override;

 private:
  std::string seen_;
};

class Coin_Count_Up : public eng::Behaviour {
 public:
  eng::Ref<eng::Object> effect;
  std::string key = "Coins";
  std::string tick = "Coin_Tick";
  // The coins take 0.8 s from the popup to the counter; the count runs while they travel the
  // second leg and lands on the balance just before they do.
  float after = 0.2f;     // seconds after the coins set off that the count starts
  float seconds = 0.55f;  // how long it counts

  void update() override;

 private:
  bool counting_ = false;
  float since_ = 0;
  long from_ = 0, to_ = 0, shown_ = 0;
  float last_tick_ = -1;
};
