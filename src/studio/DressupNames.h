#pragma once
// Every name the girl's and the boy's dress-up address in their scenes besides the wardrobe layers
// (the girl's in figure/Wardrobe.h, the boy's in his category table): read by both controllers and
// the scene check. Each constant is spelt exactly as its scene object; the check requires every entry.
#include <array>
#include <string_view>

// Objects, effects and cues both screens address, X(name) for each.
#define SALON_DRESSUP_SHARED(X) X(Next) X(Sparkles) X(ConfettiExplosionRainbowLooped)
// The girl's figure, her face layers in the order they are dressed, and her cues.
#define SALON_DRESSUP_GIRL(X) \
  X(Girl) X(Eye_Brow) X(Eye_Lens) X(Lips) X(Blushon) X(EyeLash) X(EyeShade) X(Dress_Sound) X(Laugh_Sound)
// The boy's figure (his layers are his category table's).
#define SALON_DRESSUP_BOY(X) X(Boy)

namespace DressupNames {

#define SALON_DRESSUP_NAME(n) inline constexpr std::string_view n = #n;
SALON_DRESSUP_SHARED(SALON_DRESSUP_NAME)
SALON_DRESSUP_GIRL(SALON_DRESSUP_NAME)
SALON_DRESSUP_BOY(SALON_DRESSUP_NAME)
#undef SALON_DRESSUP_NAME

#define SALON_DRESSUP_ENTRY(n) n,
inline constexpr auto kGirlObjects =
    std::to_array<std::string_view>({SALON_DRESSUP_GIRL(SALON_DRESSUP_ENTRY) SALON_DRESSUP_SHARED(SALON_DRESSUP_ENTRY)});
inline constexpr auto kBoyObjects =
    std::to_array<std::string_view>({SALON_DRESSUP_BOY(SALON_DRESSUP_ENTRY) SALON_DRESSUP_SHARED(SALON_DRESSUP_ENTRY)});
#undef SALON_DRESSUP_ENTRY

// The girl's item panels, as the scene sets them.
inline constexpr std::string_view hair_panel = "hair_panel", long_dress_panel = "long_dress_panel",
                                  short_dress_panel = "short_dress_panel", shoes_panel = "shoes_panel",
                                  glasses_panel = "glasses_panel";

}  // namespace DressupNames
