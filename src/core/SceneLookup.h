#pragma once
// Finding scene objects by exact name, as the engine's find does (first active object, a miss
// logged once), but remembering each hit: controllers ask for the same names every frame, and a
// walk of the whole tree each time would cost more than the frame's real work.
#include <string_view>

namespace eng {
class Object;
}

namespace SceneLookup {

// The remembered object is used while it lives, is active, keeps its name and belongs to the
// loaded scene; otherwise the tree is searched again.
eng::Object* find(std::string_view name);

}  // namespace SceneLookup
