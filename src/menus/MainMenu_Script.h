#pragma once
// Home: starts one of the background tracks, asks for the home banner unless ads were removed,
// slides the title and buttons in, and offers play, rate and more.
#include <array>

#include "platform/base/math.h"
#include "platform/scene/object.h"
#include "platform/time/routine.h"

class MainMenu_Script : public eng::Behaviour {
 public:
  static constexpr int kTracks = 3;        // the track is drawn from 0..2
  static constexpr int kBannerScene = 0;   // the main menu's banner placement
  static constexpr double kBeforeSlides = 0.5;
  static constexpr double kSlide = 0.3;
  static constexpr double kButtonWait = 0.3;

  // Where the sliding objects come to rest.
  static constexpr eng::Vec2 kTitleAt{-1.54f, 2.575f};
  static constexpr eng::Vec2 kPlayAt{-1.59f, -0.35f};
  static constexpr eng::Vec2 kMoreAt{-2.41f, -2.35f};
  static constexpr eng::Vec2 kRateAt{-0.77f, -2.35f};

  eng::Routine play();
  eng::Routine rate();
  eng::Routine more();

 protected:
  void start() override;

 private:
  eng::Routine StartMenu();
};
