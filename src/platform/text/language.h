#pragma once
// Switching the game's language: the text tables, and the art drawn with words (each sprite of the
// loaded scene and the kept objects turns to its variant in the new language at once).
#include <string_view>

namespace eng {

// False for a language no table has; nothing changes then.
bool use_language(std::string_view code);

}  // namespace eng
