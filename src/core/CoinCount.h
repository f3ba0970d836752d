#pragma once
// How a level's coins are shown. `Coin_Reward_Picture` turns the completion popup's sentence into a
// picture: its own text shows "+N" beside a coin, N read from `source`'s text (which keeps the whole
// sentence, only undrawn); with no number in it the sentence shows as it is. `Coin_Count_Up` sits
// on the coin counter's label: when the coins land (`effect` stops, and the screen writes the new
// balance into the label) it counts the label up from what it showed while they flew to that
// balance, a tick a step.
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
  std::string tick = "Coin_Tick";
  float seconds = 0.35f;  // how long the count runs

  void update() override;

 private:
  enum class State { Waiting, Flying, Counting } state_ = State::Waiting;
  float since_ = 0;
  long from_ = 0, to_ = 0, shown_ = 0;
  float last_tick_ = -1;
};
