/*
 * Runs the closing moment as one routine: cue and confetti start together, "Next" slides in after
 * its wait, and the confetti's remaining seconds count from the start of that slide.
 */
#include "figure/Celebrate.h"

#include "core/SceneObjects.h"
#include "core/SoundCues.h"

namespace Celebrate {

eng::Routine celebrate(Moment m) {
  if (m.cue == Cue::Win) SoundCues::win_sound();
  if (m.cue == Cue::Proud) SoundCues::play(kProudCue);
  SceneObjects::play_effect(kConfetti);
  if (m.next_after > 0) co_await eng::wait(m.next_after);
  SceneObjects::move_local(kNext, m.next_shown, kSlide);
  co_await stop_confetti(m.confetti_for);
}

eng::Routine stop_confetti(double seconds) {
  co_await eng::wait(seconds);
  SceneObjects::stop_effect(kConfetti);
}

}  // namespace Celebrate
