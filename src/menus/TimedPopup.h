#pragma once
// A popup that offers itself once per visit of its scene: after a random stay on the scene it
// slides in, unless its saved key says the player already took it; either of its buttons sends it
// back. The behaviour sits on the popup panel, which rests off-screen as the scene places it.
#include <string_view>

#include "platform/base/math.h"
#include "platform/scene/object.h"
#include "platform/time/routine.h"

class TimedPopup : public eng::Behaviour {
 public:
  struct Offer {
    std::string_view key;     // the offer stands while this reads 0
    float min_wait, max_wait;  // seconds on the scene before it comes, both ends possible
    eng::Vec2 shown;          // local position while offered
    eng::Vec2 rest;           // local position it goes back to
    double before_leave;      // seconds from a button to the slide back
  };
  // The two buttons' handlers: the one that takes the offer and the one that turns it down.
  struct Buttons {
    std::string_view take, decline;
  };
  static constexpr double kCueAfterSlide = 0.2;  // the slide, then its cue
  static constexpr float kPressGrow = 1.12f;     // the pressed button bounces under the finger
  static constexpr double kPressBounce = 0.08;

  explicit TimedPopup(const Offer& offer) : offer_(offer) {}
  const Offer& offer() const { return offer_; }
  // True from the slide in until a button sends it back.
  bool up() const { return up_; }

  void start() override;

 protected:
  // The button handlers' common end: false when the popup is not up (the press is ignored).
  bool take_press();
  eng::Routine leave();

 private:
  eng::Routine come();
  eng::Routine bounce(eng::Ref<eng::Object> button);
  const Offer& offer_;
  bool up_ = false;
};
