/*
 * Runs the boy's dress-up from one table of categories. Category buttons go through category(),
 * which shows a panel and frames the boy; item presses go through work(), which toggles the item
 * on its layer and keeps the worn name, the game state and the put-on-once flag in step. update()
 * watches those flags and starts the celebration once. Locks are restored at the start, and a
 * watched video opens the one held in pending_lock.
 */
#include "studio/Free_Boy_Dressup_Script.h"

#include "core/GameManager.h"
#include "core/SavedKeys.h"
#include "core/SceneCatalogue.h"
#include "core/SceneObjects.h"
#include "core/SoundCues.h"
#include "figure/Celebrate.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "figure/ItemIdentity.h"
#include "figure/VideoLock.h"
#include "figure/Wardrobe.h"
#include "studio/DressupNames.h"

using eng::Vec2;
using eng::wait;
using B = Free_Boy_Dressup_Script;

namespace {

using L = GameManager::Look;

// Framings of the boy.
using Framing = B::Framing;
// Shared by coat, shirt, tie and bow. The scene check merges categories with equal framings, so a
// separate value for one of them becomes a framing of its own there.
constexpr Framing kTorso{{-0.48f, -3.89f}, 1.8f};
// His legs and feet standing on the rug, for trousers and for shoes, as the girl's are framed for
// her shoes (the whole boy at his standing scale left his shoes small at the view's bottom, under
// the banner strip).
constexpr Framing kLegs{{-0.54f, -1.04f}, 1.5f};
constexpr Framing kHead{{-0.45f, -10.1f}, 3};

constexpr double kConfettiTime = 1.5;
constexpr double kButtonWait = 0.2;

}  // namespace

// Row order is part of the contract: the button and panel handlers pass fixed indices to cat(),
// and `partner` is an index too. Coat (0) and shirt (1) name each other, as do tie (5) and bow
// (6). Inserting a row in the middle means updating all of these. Only the shoes row sets
// `numbered`.
const std::vector<B::Category>& B::categories() {
  static const std::vector<Category> table = {
      {"coat", &B::coat_panel, &B::coat_array, "Coat", {&GameManager::boy, &L::coat}, nullptr, &B::coat_save, &B::coat_done, kTorso, 1, true},
      {"shirt", &B::shirt_panel, &B::shirt_array, "Shirt", {&GameManager::boy, &L::shirt}, &B::shirt_pos, &B::shirt_save, &B::shirt_done, kTorso, 0, true},
      {"pent", &B::pent_panel, &B::pent_array, "Pent", {&GameManager::boy, &L::pent}, &B::pent_pos, &B::pent_save, &B::pent_done, kLegs, -1, true},
      {"glasses", &B::glasses_panel, &B::glasses_array, "Glasses", {&GameManager::boy, &L::glasses}, nullptr, &B::glasses_save, &B::glasses_done, kHead, -1, true},
      {"hair", &B::hair_panel, &B::hair_array, "Hair", {&GameManager::boy, &L::hair}, &B::hair_pos, &B::hair_save, &B::hair_done, kHead, -1, false},
      {"tie", &B::tie_panel, &B::tie_array, "Tie", {&GameManager::boy, &L::tie}, nullptr, &B::tie_save, &B::tie_done, kTorso, 6, true},
      {"bow", &B::bow_panel, &B::bow_array, "Bow", {&GameManager::boy, &L::bow}, nullptr, &B::bow_save, &B::bow_done, kTorso, 5, true},
      {"eye_brow", &B::eye_brow_panel, &B::eye_brow_array, "Eye_Brow", {&GameManager::boy, &L::eyebrow}, nullptr, &B::eye_brow_save, &B::eyebrow_done, kHead, -1, false},
      {"shoes", &B::shoes_panel, &B::shoes_array, "Shoes", {&GameManager::boy, &L::shoes}, nullptr, &B::shoes_save, &B::shoes_done, kLegs, -1, true, true},
  };
  return table;
}

namespace {
// The index is not checked, so it must be a valid row; callers test `partner` for -1 first.
const B::Category& cat(int i) { return B::categories()[static_cast<std::size_t>(i)]; }
}  // namespace

void B::start() { start_routine(scene_start()); }

eng::Routine B::scene_start() {
  VideoLock::preload();
  // Every panel that can carry a lock is restored, ties and bows included: a video watched for one
  // of them must open it again at the next visit.
  for (eng::Object* panel : {coat_panel.get(), pent_panel.get(), shoes_panel.get(), glasses_panel.get(),
                             eye_brow_panel.get(), hair_panel.get(), shirt_panel.get(), tie_panel.get(), bow_panel.get()})
    VideoLock::restore(panel, VideoLock::kDressupOverlay, SavedKeys::VideoLock::Boy);
  // Nothing is awaited, but the co_return is what makes this function a coroutine and so lets it
  // yield a Routine.
  co_return;
}

// Panels in table order; an unset reference comes through as null.
std::vector<eng::Object*> B::panels() const {
  std::vector<eng::Object*> out;
  for (const auto& c : categories()) out.push_back((this->*c.panel).get());
  return out;
}

// Shared by the nine category buttons. The full panel list goes along with the chosen one so that
// show_panel() can deal with the others.
void B::category(const Category& c) {
  SoundCues::button_sound();
  Wardrobe::pop_pressed();
  Wardrobe::show_panel(panels(), (this->*c.panel).get());
  Wardrobe::frame(DressupNames::Boy, c.framing.pos, c.framing.scale);
}

void B::coat_btn() { category(cat(0)); }
void B::shirt_btn() { category(cat(1)); }
void B::pent_btn() { category(cat(2)); }
void B::glasses_btn() { category(cat(3)); }
void B::hair_btn() { category(cat(4)); }
void B::tie_btn() { category(cat(5)); }
void B::bow_btn() { category(cat(6)); }
void B::eye_brow_btn() { category(cat(7)); }
void B::shoes_btn() { category(cat(8)); }

// Handles an item press for any category. The pressed icon selects sprites from the category's
// list, and `wear` runs for each match with its index.
void B::work(const Category& c) {
  SoundCues::button_sound();
  Wardrobe::pop_pressed();
  GameManager& gm = GameManager::Instance();
  const std::string icon = ItemIdentity::pressed_icon();
  std::string& saved = this->*c.saved;
  auto wear = [&](std::size_t j, eng::SpriteRef s) {
    // Pressing the worn item takes it off. With `saved` empty, a first press on a sprite dresses
    // it and stores its name; a second finds the name equal, switches the layer off and empties
    // `saved`. Hair and eyebrows leave the game-state field filled, as their take_off_clears is
    // false.
    if (saved == s->name) {
      Wardrobe::layer_on(c.layer, false);
      saved.clear();
      if (c.take_off_clears) (gm[c.field]).reset();
      return;
    }
    Wardrobe::dress(c.layer, s);
    Wardrobe::layer_on(c.layer, true);
    // Putting on a coat removes the shirt, and the reverse. Clearing the partner's saved name
    // matters: otherwise the next press on that same shirt would count as taking it off. The
    // partner's flag is left alone.
    if (c.partner >= 0) {
      const Category& p = cat(c.partner);
      Wardrobe::layer_on(p.layer, false);
      (this->*p.saved).clear();
      (gm[p.field]).reset();
    }
    // Without a position for j the layer stays where it is.
    if (c.positions)
      if (auto pos = Wardrobe::position_at(this->*c.positions, j)) Wardrobe::place(c.layer, *pos);
    // The name is read back from the layer, so the toggle test above compares against what the
    // layer shows.
    saved = Wardrobe::layer_sprite(c.layer);
    gm[c.field] = saved;
    this->*c.flag = true;
    SoundCues::win_sound();
    SceneObjects::play_effect(DressupNames::Sparkles);
  };
  if (c.numbered) ItemIdentity::for_each_boy_shoe(this->*c.list, icon, wear);
  else ItemIdentity::for_each_named(this->*c.list, icon, wear);
}

void B::coat_panel_work() { work(cat(0)); }
void B::shirt_panel_work() { work(cat(1)); }
void B::pent_panel_work() { work(cat(2)); }
void B::glasses_panel_work() { work(cat(3)); }
void B::hair_panel_work() { work(cat(4)); }
void B::tie_panel_work() { work(cat(5)); }
void B::bow_panel_work() { work(cat(6)); }
void B::eye_brow_panel_work() { work(cat(7)); }
void B::shoes_panel_work() { work(cat(8)); }

// Flags are set when an item goes on and not cleared when it comes off, so this asks what has been
// tried, not what is worn. Coat, pent, hair, eyebrows, shoes and a tie are enough; shirt, glasses
// and bow may stay untouched.
bool B::outfit_complete() const {
  return (coat_done || shirt_done) && pent_done && hair_done && eyebrow_done && shoes_done &&
         (glasses_done || tie_done || bow_done);
}

void B::update() {
  if (celebrated || !outfit_complete()) return;
  // Set before the routine starts, so later updates return at once and the celebration runs a
  // single time.
  celebrated = true;
  start_routine(Celebrate::celebrate({Celebrate::Cue::Win, kNextShown, 0, kConfettiTime}));
}

// The done mark is written after the wait and before routing, so it is already stored when the
// scene change is requested.
eng::Routine B::next() {
  SceneCatalogue::prepare(SceneCatalogue::Loading);
  co_await wait(kButtonWait);
  eng::engine().prefs().set(SavedKeys::boy_dressup_done, 1);
  SceneCatalogue::route_through_loading(SceneCatalogue::Selection);
}

// The facade's completion takes no arguments; it is called only for a watched video.
void B::ShowRewardedVideo() { VideoLock::request(*this, pending_lock, [this] { CompleteMethod(true, {}); }); }

// An uncompleted video leaves the item locked and pending_lock as it was.
void B::CompleteMethod(bool completed, std::string /*advertiser*/) {
  if (completed) VideoLock::open(pending_lock.get(), SavedKeys::VideoLock::Boy);
}

// Panel and list fields are named from the table: "coat" registers coat_panel and coat_array.
// Renaming a category therefore changes the field names a scene must use. Position lists exist for
// three categories only and are registered by hand.
SALON_REGISTER(Free_Boy_Dressup_Script) {
  for (const auto& c : B::categories()) {
    std::string n(c.name);
    t.field(n + "_panel", c.panel).field(n + "_array", c.list);
  }
  t.field("shirt_pos", &B::shirt_pos)
      .field("pent_pos", &B::pent_pos)
      .field("hair_pos", &B::hair_pos)
      .op("coat_btn", &B::coat_btn)
      .op("shirt_btn", &B::shirt_btn)
      .op("pent_btn", &B::pent_btn)
      .op("glasses_btn", &B::glasses_btn)
      .op("hair_btn", &B::hair_btn)
      .op("tie_btn", &B::tie_btn)
      .op("bow_btn", &B::bow_btn)
      .op("eye_brow_btn", &B::eye_brow_btn)
      .op("shoes_btn", &B::shoes_btn)
      .op("coat_panel_work", &B::coat_panel_work)
      .op("shirt_panel_work", &B::shirt_panel_work)
      .op("pent_panel_work", &B::pent_panel_work)
      .op("glasses_panel_work", &B::glasses_panel_work)
      .op("hair_panel_work", &B::hair_panel_work)
      .op("tie_panel_work", &B::tie_panel_work)
      .op("bow_panel_work", &B::bow_panel_work)
      .op("eye_brow_panel_work", &B::eye_brow_panel_work)
      .op("shoes_panel_work", &B::shoes_panel_work)
      .op("next", &B::next)
      .op("ShowRewardedVideo", &B::ShowRewardedVideo);
}
