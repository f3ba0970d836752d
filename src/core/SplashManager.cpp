/*
 * Holds the start-up until consent is saved, then runs one timed routine into the next scene. A
 * player who accepted earlier goes from start to StartUp directly, others through Accept. Policy
 * only opens the privacy page and leaves the notice up.
 */
#include "core/SplashManager.h"

#include "ads/VantorAds.h"
#include "core/Links.h"
#include "core/SavedKeys.h"
#include "core/SceneCatalogue.h"
#include "core/SceneObjects.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

namespace {
constexpr const char* kCaption = "Loading1";
constexpr const char* kCaptionAnimation = "BlinkAnimation";
constexpr const char* kStartUpSound = "Sound";
}  // namespace

void SplashManager::start() {
  if (eng::engine().prefs().get(SavedKeys::accept) != 1) return;  // the notice waits for the player
  if (eng::Object* panel = policyPanel.get()) panel->set_active(false);
  start_routine(StartUp());
}

void SplashManager::Accept() {
  eng::engine().prefs().set(SavedKeys::accept, 1);
  if (eng::Object* panel = policyPanel.get()) panel->set_active(false);
  // One start-up however often the button is pressed before the panel goes.
  if (!started_) start_routine(StartUp());
}

void SplashManager::Policy() {
  if (url.empty()) Links::open(Links::Page::Privacy);
  else Links::open_address(url);
}

eng::Routine SplashManager::StartUp() {
  started_ = true;
  if (eng::Object* caption = SceneObjects::object(kCaption))
    if (eng::Component* blink = caption->get_component(kCaptionAnimation)) blink->set_enabled(true);
  // From consent, index 1, this readies home, index 2, during the waits below: 0.8 + 4.2 + 1 = 6
  // seconds.
  SceneCatalogue::prepare(eng::engine().scene().index + 1);
  co_await eng::wait(kCaptionWait);
  co_await eng::wait(kSetUpWait);
  VantorStudio::VantorAds::Instance()->LoadRewardedVideo();
  // 0 means music on; written at each start-up, it replaces a switch-off saved in an earlier run.
  eng::engine().prefs().set(SavedKeys::sound_info, 0);
  co_await eng::wait(kLeaveWait);
  // The title's sound is carried across scene loads, so it has to be destroyed before home opens.
  if (eng::Object* sound = SceneObjects::object(kStartUpSound)) eng::engine().destroy(sound);
  SceneCatalogue::load_direct(eng::engine().scene().index + 1);
}

SALON_REGISTER(SplashManager) {
  t.field("policyPanel", &SplashManager::policyPanel)
      .field("url", &SplashManager::url)
      .op("Accept", &SplashManager::Accept)
      .op("Policy", &SplashManager::Policy);
}
