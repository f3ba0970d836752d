#pragma once
// Shows and hides its object's image in turns of 0.6 s for as long as the object lives.
#include "platform/scene/object.h"

class Blink_Eyes : public eng::Behaviour {
 public:
  static constexpr double kTurn = 0.6;
  void start() override;
  eng::Routine blink();
};
