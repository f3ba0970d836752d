#pragma once
// What the two match stages share: the verdict of a pick, the target card's size toggle and the
// leave/stay popup behind the home button.
#include <string_view>

#include "platform/base/math.h"
#include "platform/time/routine.h"
#include "platform/tween/ease.h"

namespace eng {
class Behaviour;
}

namespace MatchStage {

inline constexpr float kCardSmall = 0.4f;
inline constexpr double kCardTime = 0.3;
inline constexpr eng::Vec2 kHomePopUpShown{-0.5f, 0};
inline constexpr eng::Vec2 kHomePopUpRest{-0.5f, 750.5f};

// Logs "right" or "wrong" and plays "Right_Sound" or "Wrong_Sound"; returns `right`.
bool judge(bool right);

// The target card is a whole look of a dozen layers, drawn once and kept while it stands still.
void keep_card_drawn();
// The card to `scale` over `seconds`, linear unless told.
void scale_card(float scale, double seconds = kCardTime, eng::Ease ease = eng::Ease::Linear);
// The player's own toggle: small <-> `large`; `bg_size` is 1 while enlarged by the player.
void toggle_card(int& bg_size, float large);

// The leave/stay popup: `home` slides it in, `stay` out again, `leave` goes to mode selection.
eng::Routine home();
void stay();
void leave();

}  // namespace MatchStage
