/*
 * Answers the remove-ads popup's two buttons, each going on only if take_press accepts the press.
 */
#include "menus/Remove_Ads_Script.h"

#include <string>

#include "core/SavedKeys.h"
#include "core/SoundCues.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

void Remove_Ads_Script::remove_ad() {
  if (!take_press()) return;
  SoundCues::play("Button_Sound2");
  // Home asks for its banner only while this value is 0, so the next visit shows none.
  eng::engine().prefs().set(SavedKeys::marzi_remove_ads, 1);
}

void Remove_Ads_Script::no() {
  if (!take_press()) return;
  SoundCues::play("Button_Sound1");
}

SALON_REGISTER(Remove_Ads_Script) {
  using P = Remove_Ads_Script;
  t.op(std::string(P::kButtons.take), &P::remove_ad).op(std::string(P::kButtons.decline), &P::no);
}
