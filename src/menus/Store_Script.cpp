/*
 * Carries out the presses on the store's buttons: it hands over coins, saves unlock flags, opens
 * the app's page and leaves again. The coin handlers all pass a table row to one shared grant,
 * while the flags go straight into the preference store. Leaving depends on GameManager's
 * current_scene, which here still names the screen that opened the store, so that screen has to
 * set it beforehand.
 */
#include "menus/Store_Script.h"

#include <string>

#include "ads/VantorAds.h"
#include "core/Coins.h"
#include "core/GameManager.h"
#include "core/Links.h"
#include "core/SavedKeys.h"
#include "core/SceneCatalogue.h"
#include "core/SceneObjects.h"
#include "platform/log/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

using eng::wait;

// Amount and burst come from the same row, so a card cannot pay one sum and show another.
void Store_Script::grant_coins(const CoinItem& item) {
  Coins::add(item.amount);
  SceneObjects::play_effect(item.effect);
}

// The index ties a handler to its row: reordering kCoinItems would make this button grant another
// amount.
void Store_Script::coins_1000() { grant_coins(kCoinItems[0]); }
void Store_Script::coins_2500() { grant_coins(kCoinItems[1]); }
void Store_Script::coins_5000() { grant_coins(kCoinItems[2]); }

eng::Routine Store_Script::remove_ads() {
  eng::engine().prefs().set(SavedKeys::marzi_remove_ads, 1);
  SceneObjects::play_effect(kRemoveAdsEffect);
  VantorStudio::VantorAds::Instance()->ShowInterstitial(kRemoveAdsPlacement);
  co_await wait(kAfterAd);
}

void Store_Script::all_level_unlocked() {
  eng::engine().prefs().set(SavedKeys::all_unlocked, 1);
  SceneObjects::play_effect(kAllLevelsEffect);
}

void Store_Script::rate() { Links::open(Links::Page::App); }

eng::Routine Store_Script::back() {
  if (const GameManager::Text& opener = GameManager::Instance().current_scene)
    if (auto menu = SceneCatalogue::store_caller(*opener)) SceneCatalogue::prepare(*menu);
  co_await wait(kBackWait);
  // Looked up afresh, since the game runs on during the wait and current_scene may have changed by
  // now.
  const GameManager::Text& caller = GameManager::Instance().current_scene;
  if (auto menu = caller ? SceneCatalogue::store_caller(*caller) : std::nullopt) {
    SceneCatalogue::load_direct(*menu);
  } else {
    // Only the two menus open the store, and both say so first; anything else keeps it open.
    eng::log().write_once("store:back", "store: back goes nowhere: the screen that opened the store is " +
                                            (caller ? "'" + *caller + "'" : std::string("not set")));
  }
}

SALON_REGISTER(Store_Script) {
  t.op("coins_1000", &Store_Script::coins_1000)
      .op("coins_2500", &Store_Script::coins_2500)
      .op("coins_5000", &Store_Script::coins_5000)
      .op("remove_ads", &Store_Script::remove_ads)
      .op("all_level_unlocked", &Store_Script::all_level_unlocked)
      .op("rate", &Store_Script::rate)
      .op("back", &Store_Script::back);
}
