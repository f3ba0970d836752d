#pragma once
// The strip a scene's banner placement takes, in canvas units, from the authored ad configuration;
// nullopt when that placement shows no banner.
#include <optional>

#include "platform/base/math.h"

std::optional<eng::Rect> banner_strip_of(int placement);
