#pragma once
// Every name the photo addresses in its scene, in one table that the controller and the scene check
// both read. Each constant is spelt exactly as its scene object; the check requires every entry.
// The girl's wardrobe layers are figure/Wardrobe.h's.
#include <array>
#include <string_view>

// The pair, the background, the flash, the notice and the shutter, X(name) for each.
#define SALON_PHOTO_OBJECTS(X) \
  X(Girl) X(Boy) X(Bg) X(Girl_Brows) X(Flash) X(Photo_Notice) X(Photo_Notice_Text) X(Shutter_Sound)
// The layers the dressing table dresses besides the girl's wardrobe.
#define SALON_PHOTO_LAYERS(X)                                                                         \
  X(Girl_Eye_Lens) X(Girl_EyeShade) X(Girl_Eye_Brow) X(Girl_EyeLash) X(Girl_Lips) X(Girl_Blushon)   \
  X(Coat) X(Pent) X(Boy_Shoes) X(Tie) X(Bow) X(Boy_Glasses) X(Eye_Brow) X(Boy_Hair) X(Shirt)

namespace PhotoNames {

#define SALON_PHOTO_NAME(n) inline constexpr std::string_view n = #n;
SALON_PHOTO_OBJECTS(SALON_PHOTO_NAME)
SALON_PHOTO_LAYERS(SALON_PHOTO_NAME)
#undef SALON_PHOTO_NAME

#define SALON_PHOTO_ENTRY(n) n,
inline constexpr auto kObjects = std::to_array<std::string_view>({SALON_PHOTO_OBJECTS(SALON_PHOTO_ENTRY)});
#undef SALON_PHOTO_ENTRY

}  // namespace PhotoNames
