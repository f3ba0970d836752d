#pragma once
// The little bounce a pressed panel control gives under the finger: the platform's UI buttons
// call their handler and nothing more, so the handler answers the press with this.
namespace eng {
class Object;
}

namespace MatchPress {

inline constexpr float kPunchScale = 1.12f;
inline constexpr double kPunchSeconds = 0.08;  // out, and as long back

// Scales the control up and back to where it was; a punch already running is left to finish.
void punch(eng::Object& control);

}  // namespace MatchPress
