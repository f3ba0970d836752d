/*
 * Animates a press by scaling a control up and back.
 */
#include "match/MatchPress.h"

#include "platform/scene/engine.h"
#include "platform/tween/tween.h"

namespace MatchPress {

void punch(eng::Object& control) {
  eng::TweenSystem& tweens = eng::engine().tweens();
  // Starting again mid-punch would read an enlarged scale as the rest size and leave the control
  // too big.
  if (tweens.running(control, eng::TweenKind::Scale)) return;
  eng::Vec2 rest = control.local_scale();
  tweens.scale_to(control, {rest.x * kPunchScale, rest.y * kPunchScale}, kPunchSeconds, eng::Ease::Linear)
      .loops(2, true);
}

}  // namespace MatchPress
