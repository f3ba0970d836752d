#include "menus/Rate_Script.h"

#include <string>

#include "core/Links.h"
#include "core/SavedKeys.h"
#include "core/SoundCues.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

void Rate_Script::rate_btn() {
  if (!take_press()) return;
  SoundCues::play("Button_Sound1");
  // Rated only once the page has really opened: a closed gate leaves the offer for another visit.
  Links::open(Links::Page::App, [] { eng::engine().prefs().set(SavedKeys::rate_done, 1); });
}

void Rate_Script::no_thanks() {
  if (!take_press()) return;
  SoundCues::play("Button_Sound2");
}

SALON_REGISTER(Rate_Script) {
  using P = Rate_Script;
  t.op(std::string(P::kButtons.take), &P::rate_btn).op(std::string(P::kButtons.decline), &P::no_thanks);
}
