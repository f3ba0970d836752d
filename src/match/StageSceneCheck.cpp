#include "match/MatchSceneCheck.h"

namespace match {

Winnable winnable_targets(const eng::SceneLoadResult&) { return {}; }

}  // namespace match
