#pragma once
// The rate popup: after 100 to 120 s on its scene it asks for a rating in the app store, until the
// player has rated once.
#include "core/SavedKeys.h"
#include "menus/TimedPopup.h"

class Rate_Script : public TimedPopup {
 public:
  static constexpr Offer kOffer{SavedKeys::rate_done, 100.0f, 120.0f, {-0.5f, 4.5f}, {0.5f, 1307.5f}, 0.4};
  static constexpr Buttons kButtons{"rate_btn", "no_thanks"};
  Rate_Script() : TimedPopup(kOffer) {}

  void rate_btn();
  void no_thanks();
};
