#pragma once
// The end-of-screen moment every finished screen shares (the spa, the three studios, both match
// stages): its cue, the confetti, "Next" sliding in, and the confetti stopped a little later.
#include <string_view>

#include "platform/base/math.h"
#include "platform/time/routine.h"

namespace Celebrate {

inline constexpr std::string_view kConfetti = "ConfettiExplosionRainbowLooped";
inline constexpr std::string_view kNext = "Next";
inline constexpr std::string_view kProudCue = "Proud_Sound";
inline constexpr double kSlide = 0.3;  // "Next" sliding in

enum class Cue { None, Win, Proud };  // None: the screen has played its own

struct Moment {
  Cue cue;
  eng::Vec2 next_shown;  // where "Next" comes to rest
  double next_after;     // seconds from the confetti to "Next"
  double confetti_for;   // seconds from "Next" to the confetti's end
};

// Awaited in, or started by, the screen's controller, which owns it.
eng::Routine celebrate(Moment m);
// The confetti's end alone, `seconds` from now.
eng::Routine stop_confetti(double seconds);

}  // namespace Celebrate
