#pragma once
// The ad facade's own saved key. The game lists it with its other keys but never writes it.
#include <string_view>

namespace VantorStudio {

// 1 once the facade has hidden all ads for good; read again at every start-up.
inline constexpr std::string_view REMOVE_ADS_KEY = "REMOVE_ADS";

}  // namespace VantorStudio
