#pragma once
// The consent splash: holds the player on the privacy notice until it is accepted once, then
// starts the first rewarded video's loading, switches the music back on and opens home.
#include <string>

#include "platform/scene/object.h"
#include "platform/time/routine.h"

class SplashManager : public eng::Behaviour {
 public:
  eng::Ref<eng::Object> policyPanel;
  std::string url;  // the privacy page; empty: the privacy page of the game's link settings

  // From acceptance: the caption runs 0.8 + 4.2 s, the ad and music set-up, 1 s more, then home.
  static constexpr double kCaptionWait = 0.8;
  static constexpr double kSetUpWait = 4.2;
  static constexpr double kLeaveWait = 1.0;

  void Accept();
  void Policy();

 protected:
  void start() override;

 private:
  eng::Routine StartUp();
  bool started_ = false;
};
