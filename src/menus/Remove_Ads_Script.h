#pragma once
// The remove-ads popup: after 60 to 80 s on its scene it offers to remove the ads, until they have
// been removed.
#include "core/SavedKeys.h"
#include "menus/TimedPopup.h"

class Remove_Ads_Script : public TimedPopup {
 public:
  static constexpr Offer kOffer{SavedKeys::marzi_remove_ads, 60.0f, 80.0f, {-10.5f, 0.0f}, {3.5f, 1315.0f}, 0.3};
  static constexpr Buttons kButtons{"remove_ad", "no"};
  Remove_Ads_Script() : TimedPopup(kOffer) {}

  void remove_ad();
  void no();
};
