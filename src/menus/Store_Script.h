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
  // The coin items: handler, amount, and the coins that burst from the card when taken. The scene
  // labels each item with its amount.
  struct CoinItem {
    std::string_view handler;
    std::int32_t amount;
    std::string_view effect;
  };
  static constexpr std::array<CoinItem, 3> kCoinItems = {{
      {"coins_1000", 1000, "Coins_1000_Burst"},
      {"coins_2500", 2500, "Coins_2500_Burst"},
      {"coins_5000", 5000, "Coins_5000_Burst"},
  }};
  // The other two items' bursts.
  static constexpr std::string_view kRemoveAdsEffect = "Remove_Ads_Burst";
  static constexpr std::string_view kAllLevelsEffect = "All_Levels_Burst";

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
  static void grant_coins(const CoinItem& item);
  void rate();
  eng::Routine back();
};
