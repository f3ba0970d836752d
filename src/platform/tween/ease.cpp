/*
 * Turns the name of an ease into its value by exact, case-sensitive match; empty text means
 * Default, an unlisted name gives nullopt.
 */
#include "platform/tween/ease.h"

namespace eng {

std::optional<Ease> ease_from_name(std::string_view n) {
  if (n == "linear") return Ease::Linear;
  if (n == "out-back" || n == "outback" || n == "OutBack") return Ease::OutBack;
  if (n == "in-back" || n == "inback" || n == "InBack") return Ease::InBack;
  if (n == "out-quad" || n == "OutQuad") return Ease::OutQuad;
  if (n == "default" || n.empty()) return Ease::Default;
  return std::nullopt;
}

}  // namespace eng
