#pragma once
// The store: items granted at once, with no payment step, and the way back to whichever menu
// opened it.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/scene/object.h"
#include "platform/time/routine.h"

class Store_Script : public eng::Behaviour {
 public:
  // The coin items: handler and amount. The scene labels each item with its amount.
  struct CoinItem {
    std::string_view handler;
    std::int32_t amount;
  };
  static constexpr std::array<CoinItem, 3> kCoinItems = {{
      {"coins_1000", 1000},
      {"coins_2500", 2500},
      {"coins_5000", 5000},
  }};

  // Every handler the store's buttons call.
  static constexpr std::array<std::string_view, 7> kHandlers = {
      "coins_1000", "coins_2500", "coins_5000", "remove_ads", "all_level_unlocked", "rate", "back"};

  static constexpr double kBackWait = 0.2;
  static constexpr double kAfterAd = 0.2;
  static constexpr int kRemoveAdsPlacement = 1;  // the menus' interstitial

  void coins_1000();
  void coins_2500();
  void coins_5000();
  eng::Routine remove_ads();
  void all_level_unlocked();
  void rate();
  eng::Routine back();
};
