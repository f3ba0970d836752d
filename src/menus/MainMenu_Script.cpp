/*
 * Runs home's opening sequence from a routine begun in start: it stops the tracks under the music
 * holder, starts one picked at random, asks for the banner, then brings the title and buttons in
 * by stages. The button routines are reached through the names registered at the end, and each
 * pauses briefly before it changes scene or opens a link.
 */
#include "menus/MainMenu_Script.h"

#include "ads/VantorAds.h"
#include "core/SavedKeys.h"
#include "core/SceneCatalogue.h"
#include "core/SceneObjects.h"
#include "menus/HomeNames.h"
#include "core/Links.h"
#include "platform/audio/audio_source.h"
#include "platform/base/random.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/tween/tween.h"

using eng::wait;

namespace {

eng::AudioSource* track(eng::Object* holder, int index) {
  eng::Object* child = holder ? holder->child(static_cast<std::size_t>(index)) : nullptr;
  return child ? child->get<eng::AudioSource>() : nullptr;
}

void slide(std::string_view name, eng::Vec2 to, eng::Ease ease) {
  if (eng::Object* o = SceneObjects::object(name)) eng::engine().tweens().move_local(*o, to, MainMenu_Script::kSlide, ease);
}

}  // namespace

void MainMenu_Script::start() { start_routine(StartMenu()); }

eng::Routine MainMenu_Script::StartMenu() {
  eng::Object* holder = SceneObjects::object(home::kMusicHolder);
  if (holder)
    for (std::size_t i = 0; i < holder->child_count(); ++i)
      if (auto* a = holder->child(i)->get<eng::AudioSource>()) a->stop();
  int pick = eng::random_int(0, kTracks - 1);
  // The pick is saved only when its track is found and started here, so a missing holder or child
  // leaves the earlier saved value.
  if (eng::AudioSource* a = track(holder, pick); a && !a->is_playing()) {
    a->play();
    eng::engine().prefs().set(SavedKeys::sound_play, pick);
  }
  if (eng::engine().prefs().get(SavedKeys::marzi_remove_ads) == 0)
    VantorStudio::VantorAds::Instance()->ShowBanner(kBannerScene);

  // The slide time is also the wait between slides, so each stage begins as the one before it
  // ends: title at 0.5 s, play at 0.8 s, more and rate together at 1.1 s.
  co_await wait(kBeforeSlides);
  slide(home::kTitle, kTitleAt, eng::Ease::OutBack);
  co_await wait(kSlide);
  slide(home::kPlayButton, kPlayAt, eng::Ease::OutBack);
  co_await wait(kSlide);
  slide(home::kMore, kMoreAt, eng::Ease::Default);
  slide(home::kRate, kRateAt, eng::Ease::Default);
}

eng::Routine MainMenu_Script::play() {
  SceneCatalogue::prepare(SceneCatalogue::ModeSelection);
  co_await wait(kButtonWait);
  SceneCatalogue::load_direct(SceneCatalogue::ModeSelection);
}

eng::Routine MainMenu_Script::rate() {
  co_await wait(kButtonWait);
  Links::open(Links::Page::App);
}

eng::Routine MainMenu_Script::more() {
  co_await wait(kButtonWait);
  Links::open(Links::Page::Developer);
}

SALON_REGISTER(MainMenu_Script) {
  t.op("play", &MainMenu_Script::play).op("rate", &MainMenu_Script::rate).op("more", &MainMenu_Script::more);
}
