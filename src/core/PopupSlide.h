#pragma once
// The popup slide every popup shares: a popup rests off-screen, slides to its place with an
// overshoot while "PopUp_Sound" plays, and slides back with a pull-back while "PopUp_Back_Sound"
// plays. Screens that time the cue themselves (a wait between the slide and the sound) slide with
// slide_in / slide_out and play the cue where their step says.
#include <string_view>

#include "platform/base/math.h"
#include "platform/tween/tween.h"

namespace eng {
class Object;
}

namespace PopupSlide {

inline constexpr double kSeconds = 0.3;
inline constexpr eng::Ease kShowEase = eng::Ease::OutBack;
inline constexpr eng::Ease kHideEase = eng::Ease::InBack;
inline constexpr std::string_view kShowSound = "PopUp_Sound";
inline constexpr std::string_view kHideSound = "PopUp_Back_Sound";

// Local move to `place` with the show ease, and the show cue. The popup is found by name; a
// missing popup is skipped (the cue still plays). The returned handle is empty when it is missing.
eng::TweenRef show(std::string_view popup, eng::Vec2 place);
// Local move back to `rest` with the hide ease, and the hide cue.
eng::TweenRef hide(std::string_view popup, eng::Vec2 rest);

// The same moves without a cue.
eng::TweenRef slide_in(std::string_view popup, eng::Vec2 place);
eng::TweenRef slide_out(std::string_view popup, eng::Vec2 rest);
eng::TweenRef slide_in(eng::Object& popup, eng::Vec2 place);
eng::TweenRef slide_out(eng::Object& popup, eng::Vec2 rest);

}  // namespace PopupSlide
