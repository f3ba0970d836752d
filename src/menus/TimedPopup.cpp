/*
 * Runs the popup as a set of routines: come waits, checks the saved key and slides the panel in,
 * and a press goes through take_press, which starts bounce and leave side by side. up_ links them:
 * come sets it and take_press clears it.
 */
#include "menus/TimedPopup.h"

#include "core/PopupSlide.h"
#include "core/SoundCues.h"
#include "platform/base/random.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"

using eng::wait;

void TimedPopup::start() { start_routine(come()); }

eng::Routine TimedPopup::come() {
  co_await wait(eng::random_float(offer_.min_wait, offer_.max_wait));
  // Read after the wait, so an offer taken in the meantime still keeps the popup away.
  if (eng::engine().prefs().get(offer_.key) != 0) co_return;
  PopupSlide::slide_in(object(), offer_.shown);
  up_ = true;
  co_await wait(kCueAfterSlide);
  SoundCues::play(PopupSlide::kShowSound);
}

bool TimedPopup::take_press() {
  // One answer per offer: a second press while it leaves would open a link or cue twice.
  if (!up_) return false;
  up_ = false;
  if (eng::Object* pressed = eng::engine().input().last_selected.get(); pressed && pressed->parent() == &object())
    start_routine(bounce(eng::Ref<eng::Object>(pressed)));
  start_routine(leave());
  return true;
}

eng::Routine TimedPopup::bounce(eng::Ref<eng::Object> button) {
  const eng::Vec2 rest = button->local_scale();
  eng::engine().tweens().scale_to(*button, rest * kPressGrow, kPressBounce, eng::Ease::OutBack);
  co_await wait(kPressBounce);
  // The button may have gone during the wait, so the reference is tested before it shrinks back.
  if (button) eng::engine().tweens().scale_to(*button, rest, kPressBounce);
}

eng::Routine TimedPopup::leave() {
  co_await wait(offer_.before_leave);
  PopupSlide::slide_out(object(), offer_.rest);
  SoundCues::play(PopupSlide::kHideSound);
}
