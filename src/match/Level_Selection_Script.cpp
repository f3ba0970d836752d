/*
 * Runs the level map, from restoring saved progress to leaving for a level. At start it opens
 * levels and shows stars from the preferences, then either offers the first-time gift or shows the
 * balance. Press handlers take no argument, so they find their level by walking up from the
 * control the input selected last. A level press fills GameManager with the target look and level
 * name before the scene changes, while a lock press reads the price from its label and pays
 * through Coins. The registration at the end ties these methods to the names the scene calls.
 */
#include "match/Level_Selection_Script.h"

#include <charconv>
#include <string>

#include "ads/VantorAds.h"
#include "core/Coins.h"
#include "core/GameManager.h"
#include "core/PopupSlide.h"
#include "core/SavedKeys.h"
#include "core/SceneCatalogue.h"
#include "core/SceneObjects.h"
#include "core/SoundCues.h"
#include "match/MatchNames.h"
#include "match/MatchPress.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_button.h"

using eng::wait;
namespace M = MatchObjects;

namespace {

constexpr double kGiftWait = 0.5;
constexpr double kButtonWait = 0.2;  // store and back: the press shows, then the screen changes

// A level button's object name is also its saved key, so one string finds the object and its
// opened state. level_locked_btn relies on this when it saves under the button's own name.
std::string level_name(int n) { return SavedKeys::level_key(n); }

eng::Object* lock_of(eng::Object& level_button) { return level_button.child(M::kLockChild); }

eng::TextLabel* label(std::string_view name) {
  eng::Object* o = SceneObjects::object(name);
  return o ? o->get<eng::TextLabel>() : nullptr;
}

}  // namespace

// ---- reading the scene ------------------------------------------------------------------------

std::optional<int> Level_Selection_Script::read_price(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // from_chars does not accept a leading plus, so it is removed by hand: " +250 " reads as 250.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Tested after the plus is gone, so "+-5" is refused as well as "-5", and a lone "+" counts as
  // empty.
  if (text.empty() || text.front() == '-') return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text: "250 coins" stops at the space and is refused, and a
  // value too large for an int comes back as an error.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A missing step anywhere on the walk gives null, which level_locked_btn treats as a level without
// a price.
eng::Object* Level_Selection_Script::price_label(eng::Object& level_button) {
  eng::Object* lock = lock_of(level_button);
  eng::Object* holder = lock ? lock->child(M::kPriceHolderChild) : nullptr;
  return holder ? holder->child(0) : nullptr;
}

int Level_Selection_Script::level_number(std::string_view name) {
  constexpr std::string_view prefix = "Level";
  if (name.substr(0, prefix.size()) != prefix) return 0;
  std::string_view digits = name.substr(prefix.size());
  // A leading zero is refused so that each level has a single spelling: "Level7" gives 7,
  // "Level07" gives 0.
  if (digits.empty() || digits.front() == '0') return 0;
  int n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // Stopping before the end rules out names that only begin like a level, such as
  // "Level3_Star_Show", and the range test rules out "Level21".
  if (ec != std::errc() || end != digits.data() + digits.size() || n < 1 || n > M::kLevels) return 0;
  return n;
}

// The press may land on a child of the button, so the walk climbs until an object has both a
// level's name and a UIButton. Without one it ends in null and the press is ignored.
eng::Object* Level_Selection_Script::level_button_of(eng::Object* pressed) {
  for (eng::Object* o = pressed; o; o = o->parent())
    if (level_number(o->name) != 0 && o->get<eng::UIButton>()) return o;
  return nullptr;
}

// ---- opening the map --------------------------------------------------------------------------

void Level_Selection_Script::start() { start_routine(scene_start()); }

eng::Routine Level_Selection_Script::scene_start() {
  eng::PrefStore& prefs = eng::engine().prefs();
  for (int n = 1; n <= M::kLevels; ++n) {
    eng::Object* level = SceneObjects::object(level_name(n));
    // A card is a look of a dozen layers from as many pages, with its frame, number and lock over
    // it: drawn once and kept while it stands still.
    if (level) level->add<eng::DrawGroup>();
    if (level && prefs.get(SavedKeys::level_key(n)) == 1) open_level(*level);
    if (prefs.get(SavedKeys::level_stars_key(n)) == 1)
      SceneObjects::show_sprite(level_name(n) + std::string(M::kStarSuffix), true);
  }
  // This one key opens levels 6 to 20 without writing their own keys.
  if (prefs.get(SavedKeys::all_unlocked) == 1)
    for (int n = M::kFirstLockedLevel; n <= M::kLevels; ++n)
      if (eng::Object* level = SceneObjects::object(level_name(n))) open_level(*level);

  // The key stays 0 until ok_btn claims the gift, so a player who leaves the map before pressing
  // OK is offered it again on the next visit.
  if (prefs.get(SavedKeys::first_time) == 0) {
    co_await wait(kGiftWait);
    PopupSlide::show(M::kClaimCoin, M::kPopupShown);
    // Set along with the popup, since ok_btn pays whatever this field holds. The balance label is
    // left for ok_btn to write after paying.
    coins = kGift;
  } else {
    show_balance();
  }
}

void Level_Selection_Script::open_level(eng::Object& level_button) {
  if (eng::Object* lock = lock_of(level_button)) lock->set_active(false);
  if (auto* b = level_button.get<eng::UIButton>()) b->set_enabled(true);
}

void Level_Selection_Script::show_balance() {
  if (auto* t = label(M::kCoinsLabel)) t->text = std::to_string(Coins::balance());
}

// ---- starting a level ---------------------------------------------------------------------------

void Level_Selection_Script::level_btn() {
  button_sound();
  eng::Object* level = level_button_of(eng::engine().input().last_selected.get());
  if (!level) return;
  MatchPress::punch(*level);
  // The look is read from the map's own objects, so it has to be copied before the route leaves
  // this scene.
  copy_target_look(*level);
  GameManager::Instance().level_no = level->name;
  SceneCatalogue::route_through_loading(SceneCatalogue::LevelMakeup);
}

void Level_Selection_Script::copy_target_look(eng::Object& level_button) {
  GameManager& gm = GameManager::Instance();
  eng::Object* preview = level_button.child(M::kPreviewChild);
  for (const auto& image : M::kPreviewImages) {
    // Each path is one or two child indices under the preview: lips {0, 3} takes child 0 and then
    // its child 3, while hair {1, -1} stops at child 1. A missing object leaves `o` null and ends
    // in the log message below.
    eng::Object* o = preview ? preview->child(static_cast<std::size_t>(image.path[0])) : nullptr;
    if (o && image.path[1] >= 0) o = o->child(static_cast<std::size_t>(image.path[1]));
    auto* s = o ? o->get<eng::Sprite>() : nullptr;
    // The pointer is used without a test, so every field name in kPreviewImages must be one that
    // GameManager knows.
    GameManager::Text* field = gm.field(image.field);
    if (s && s->sprite) {
      *field = s->sprite_name();
      continue;
    }
    // The level cannot be won in this category; the stage's home popup still leads out.
    *field = std::nullopt;
    // The message key joins level and field, so each gap is logged once however often the level is
    // pressed.
    eng::log().write_once("preview:" + level_button.name + ":" + std::string(image.field),
                          "level " + level_button.name + ": its preview shows no " + std::string(image.field));
  }
}

// ---- buying a level -----------------------------------------------------------------------------

void Level_Selection_Script::level_locked_btn() {
  button_sound();
  eng::Object* pressed = eng::engine().input().last_selected.get();
  // The pressed control is the lock button inside the overlay, so its parent is the overlay and
  // the parent above that is the level button.
  eng::Object* lock = pressed ? pressed->parent() : nullptr;
  eng::Object* level = lock ? lock->parent() : nullptr;
  if (!level) return;
  MatchPress::punch(*pressed);
  eng::Object* price_text = price_label(*level);
  auto* text = price_text ? price_text->get<eng::TextLabel>() : nullptr;
  std::optional<int> price = text ? read_price(text->text) : std::nullopt;
  if (!price) {
    // A price that is unreadable or below 0 would sell the level for nothing, or pay for it.
    eng::log().write_once("price:" + level->name, "level " + level->name + " has no readable price (" +
                                                      (text ? "'" + text->text + "'" : std::string("no label")) +
                                                      "); it is not sold");
    return;
  }
  // The refusal popup is the default, and only a successful spend replaces it. When spend returns
  // false, nothing is saved and the lock stays.
  std::string_view popup = M::kEnoughCoin;
  eng::Vec2 place = M::kEnoughCoinShown;
  if (Coins::spend(*price)) {
    show_balance();
    // scene_start reads this same key on the next visit and opens the level again.
    eng::engine().prefs().set(level->name, 1);
    if (auto* b = level->get<eng::UIButton>()) b->set_enabled(true);
    lock->set_active(false);
    popup = M::kUnlockedPopUp;
    place = M::kPopupShown;
  }
  PopupSlide::show(popup, place);
}

void Level_Selection_Script::cross_btn() { PopupSlide::hide(M::kEnoughCoin, M::kPopupRest); }
void Level_Selection_Script::ok_btn2() { PopupSlide::hide(M::kUnlockedPopUp, M::kPopupRest); }

// ---- the first-time gift ------------------------------------------------------------------------

void Level_Selection_Script::ok_btn() {
  // The popup is dismissed on every press, before the test that decides whether anything is paid.
  PopupSlide::hide(M::kClaimCoin, M::kPopupRest);
  eng::PrefStore& prefs = eng::engine().prefs();
  // A second press while the popup slides out finds the gift claimed and pays nothing.
  if (prefs.get(SavedKeys::first_time) != 0) return;
  prefs.set(SavedKeys::first_time, 1);
  // The field holds 50 once scene_start has shown the popup.
  Coins::add(coins);
  show_balance();
}

// ---- leaving ------------------------------------------------------------------------------------

void Level_Selection_Script::store_btn() { SceneCatalogue::open_store(SceneCatalogue::LevelSelection); }

// The same step as store_btn, delayed by the button's 0.2 wait.
eng::Routine Level_Selection_Script::store() {
  co_await wait(kButtonWait);
  store_btn();
}

eng::Routine Level_Selection_Script::back() {
  SceneCatalogue::prepare(SceneCatalogue::ModeSelection);
  co_await wait(kButtonWait);
  SceneCatalogue::load_direct(SceneCatalogue::ModeSelection);
}

// ---- coins for a video --------------------------------------------------------------------------

void Level_Selection_Script::ShowRewardedVideo() {
  // The video can outlast the map, so the callback holds a Ref and tests it instead of capturing a
  // bare `this`. Both branches pay the same 500; only the label update needs the map.
  eng::Ref<Level_Selection_Script> self(this);
  // Only a watched video pays: one network completes on every close, skipped or not.
  VantorStudio::VantorAds::Instance()->ShowRewardedVideo(0, VantorStudio::VantorAds::EarnedCompletion([self](bool earned) {
    if (!earned) return;
    if (self) {
      self->CompleteMethod();
    } else {
      // The map has gone meanwhile: the coins are still the player's.
      Coins::add(kVideoReward);
    }
  }));
}

// Pays without asking whether the video was watched, as ShowRewardedVideo has settled that before
// calling it.
void Level_Selection_Script::CompleteMethod() {
  Coins::add(kVideoReward);
  show_balance();
}

void Level_Selection_Script::button_sound() { SoundCues::button_sound(); }

// The scene reaches these methods by the strings given here, so a method can be renamed freely but
// its string must keep matching the scene. Those taken from MatchObjects are shared with the other
// users of that header.
SALON_REGISTER(Level_Selection_Script) {
  t.field("coins", &Level_Selection_Script::coins)
      .op(std::string(M::kLevelOp), &Level_Selection_Script::level_btn)
      .op(std::string(M::kLockedLevelOp), &Level_Selection_Script::level_locked_btn)
      .op(std::string(M::kOkOp), &Level_Selection_Script::ok_btn)
      .op(std::string(M::kCrossOp), &Level_Selection_Script::cross_btn)
      .op(std::string(M::kOk2Op), &Level_Selection_Script::ok_btn2)
      .op("store_btn", &Level_Selection_Script::store_btn)
      .op("store", &Level_Selection_Script::store)
      .op(std::string(M::kBackOp), &Level_Selection_Script::back)
      .op("ShowRewardedVideo", &Level_Selection_Script::ShowRewardedVideo)
      .op("CompleteMethod", &Level_Selection_Script::CompleteMethod)
      .op("button_sound", &Level_Selection_Script::button_sound);
}
