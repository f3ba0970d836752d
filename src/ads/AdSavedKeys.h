#pragma once
// The saved keys the ad facade reads. The game lists them with its other keys.
#include <string_view>

namespace VantorStudio {

// 1 once the facade has hidden all ads for good; read again at every start-up.
inline constexpr std::string_view REMOVE_ADS_KEY = "REMOVE_ADS";
// 1 once the player took the game's remove-ads item (the store or the hub's offer): from then on,
// and after every restart, the facade shows no banner and no interstitial.
inline constexpr std::string_view GAME_REMOVE_ADS_KEY = "marzi_remove_ads";

}  // namespace VantorStudio
