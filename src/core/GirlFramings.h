#pragma once
// The framings of the girl that the free dress-up and the match dress-up stage share: the "Girl"
// object's local position and uniform scale while a category is dressed.
#include "platform/base/math.h"

namespace girl_framing {

struct Framing {
  eng::Vec2 pos;
  float scale;
};

// The face, for glasses.
inline constexpr Framing kHead{{1.14f, -14.14f}, 3.5f};
// Hair hangs below the chin, so the head's framing would cut long hair: its own framing steps
// back far enough to show the longest whole, above the banner.
inline constexpr Framing kHair{{1.3f, -7.9f}, 2.3f};
// All of her, for dresses; the studio's start framing.
inline constexpr Framing kWhole{{-0.04f, -1.76f}, 1.1f};
// Her legs and feet, for shoes, standing on the rug as in the whole framing.
inline constexpr Framing kFeet{{0.51f, -1.72f}, 1.5f};

}  // namespace girl_framing
