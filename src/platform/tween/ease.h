#pragma once
#include <optional>
#include <string_view>

namespace eng {

enum class Ease { Default, Linear, OutBack, InBack, OutQuad };

// Pure functions of t in [0,1]; every ease maps 0 to 0 and 1 to 1.
float ease_value(Ease e, float t);
std::optional<Ease> ease_from_name(std::string_view name);

}  // namespace eng
