/*
 * Holds the behaviour common to the match stages as free functions that look their objects up by
 * name on every call. The only state kept between calls is the caller's bg_size and the home
 * button's enabled flag, which home clears and stay sets again.
 */
#include "match/MatchStage.h"

#include "core/PopupSlide.h"
#include "core/SceneButton.h"
#include "core/SceneCatalogue.h"
#include "core/SceneObjects.h"
#include "core/SoundCues.h"
#include "match/MatchNames.h"
#include "platform/log/log.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"

namespace MatchStage {

namespace M = MatchObjects;
using eng::wait;

bool judge(bool right) {
  eng::log().write(right ? "right" : "wrong");
  SoundCues::play(right ? M::Right_Sound : M::Wrong_Sound);
  return right;
}

void keep_card_drawn() {
  // The test for an existing DrawGroup makes repeated calls harmless.
  if (eng::Object* card = SceneObjects::object(M::kMatchPopUp); card && !card->get<eng::DrawGroup>())
    card->add<eng::DrawGroup>();
}

void scale_card(float scale, double seconds, eng::Ease ease) {
  if (eng::Object* card = SceneObjects::object(M::kMatchPopUp)) eng::engine().tweens().scale_to(*card, {scale, scale}, seconds, ease);
}

// Any bg_size other than 1 counts as small, so the first press from 0 enlarges the card. Calling
// scale_card directly leaves bg_size as it was.
void toggle_card(int& bg_size, float large) {
  SoundCues::button_sound();
  if (bg_size == 1) {
    scale_card(kCardSmall);
    bg_size = 0;
  } else {
    scale_card(large);
    bg_size = 1;
  }
}

namespace {
void home_button_enabled(bool on) {
  eng::Object* o = SceneObjects::object(M::kHome);
  if (auto* b = o ? o->get<SceneButton>() : nullptr) b->set_enabled(on);
}
}  // namespace

eng::Routine home() {
  // The button goes off at 0.2 s, the popup slides at 0.4, and the sounds follow at 0.55 and 0.85.
  co_await wait(0.2);
  home_button_enabled(false);
  co_await wait(0.2);
  PopupSlide::slide_in(M::kHomePopUp, kHomePopUpShown);
  co_await wait(0.15);
  SoundCues::play(PopupSlide::kShowSound);
  co_await wait(0.3);
  SoundCues::play(M::Leave_Sound);
}

void stay() {
  SoundCues::play(PopupSlide::kHideSound);
  PopupSlide::slide_out(M::kHomePopUp, kHomePopUpRest);
  home_button_enabled(true);
}

void leave() {
  SoundCues::button_sound();
  SceneCatalogue::load_direct(SceneCatalogue::ModeSelection);
}

}  // namespace MatchStage
