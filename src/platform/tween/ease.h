#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

enum class Ease : std::uint8_t { Default, Linear, OutBack, InBack, OutQuad };

// Pure functions of t in [0,1]; every ease maps 0 to 0 and 1 to 1. Inline: every running tween
// asks it every frame.
inline float ease_value(Ease e, float t) {
  constexpr float kBack = 1.70158f;
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::Default:
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
  }
  return t;
}
std::optional<Ease> ease_from_name(std::string_view name);

}  // namespace eng
