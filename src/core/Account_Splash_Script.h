#pragma once
// The title splash: the title shows for a moment, then the next scene opens. The start-up sound
// ("Sound") carries on into it.
#include "platform/scene/object.h"
#include "platform/time/routine.h"

class Account_Splash_Script : public eng::Behaviour {
 public:
  static constexpr double kTitleTime = 2.5;

 protected:
  void start() override;

 private:
  eng::Routine Splash();
};
