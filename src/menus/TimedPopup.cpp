#include "menus/TimedPopup.h"

#include "core/PopupSlide.h"
#include "core/SoundCues.h"
#include "platform/base/random.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/engine.h"

using eng::wait;

void TimedPopup::start() { start_routine(come()); }

eng::Routine TimedPopup::come() {
  co_await wait(eng::random_float(offer_.min_wait, offer_.max_wait));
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
  start_routine(leave());
  return true;
}

eng::Routine TimedPopup::leave() {
  co_await wait(offer_.before_leave);
  PopupSlide::slide_out(object(), offer_.rest);
  SoundCues::play(PopupSlide::kHideSound);
}
