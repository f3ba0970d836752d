#pragma once
// The rule a finished screen's "Next" keeps where it is shown: whole inside the view with a margin,
// clear of home's banner strip (which stays up after home), of every panel and button of the
// scene's canvas as the scene places them, and of what the scene tags "keep_clear" (the girl's
// hair bow). Each screen's scene check calls it with the local position its controller slides
// "Next" to; a screen puts "Next" under a parent ("Next_Place") to move where that lands.
#include <string>
#include <vector>

#include "platform/base/math.h"

namespace eng {
struct SceneLoadResult;
}

namespace NextPlacement {

inline constexpr float kMargin = 8;  // canvas units between "Next" and the view's edge
inline constexpr const char* kKeepClearTag = "keep_clear";

// Problems, each starting with `label`; none when the scene has no "Next".
std::vector<std::string> check(const eng::SceneLoadResult& scene, const std::string& label, eng::Vec2 shown_local);

}  // namespace NextPlacement
