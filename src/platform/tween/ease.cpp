/*
 * Maps linear progress to eased progress and parses the ease names, with both ends pinned to
 * exactly 0 and 1 before a curve is evaluated.
 */
#include "platform/tween/ease.h"

namespace eng {

namespace {
constexpr float kBack = 1.70158f;
}

float ease_value(Ease e, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::OutBack: {
      float u = t - 1;
      // Overshoots before settling: t = 0.5 gives u = -0.5 and about 1.088.
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    // Pulls back first: t = 0.5 gives about -0.088.
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::Default:
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
  }
  return t;
}

std::optional<Ease> ease_from_name(std::string_view n) {
  if (n == "linear") return Ease::Linear;
  if (n == "out-back" || n == "outback" || n == "OutBack") return Ease::OutBack;
  if (n == "in-back" || n == "inback" || n == "InBack") return Ease::InBack;
  if (n == "out-quad" || n == "OutQuad") return Ease::OutQuad;
  if (n == "default" || n.empty()) return Ease::Default;
  return std::nullopt;
}

}  // namespace eng
