/*
 * Runs the girl's dress-up. On start it puts the makeup stored in the game state on her face and
 * restores the item locks. Category buttons go through category(), which switches panel, sound and
 * framing, and item presses go through wear(), which updates the game state and the put-on-once
 * flags. update() celebrates once all four flags are set, and next() records the finished screen
 * and leaves. The dress layer's alpha is shared state: the shoes button may lower it and the other
 * categories restore it.
 */
#include "studio/Free_Dressup_Script.h"

#include <array>

#include "core/GameManager.h"
#include "core/SavedKeys.h"
#include "core/SceneCatalogue.h"
#include "core/SceneObjects.h"
#include "core/SoundCues.h"
#include "figure/Celebrate.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "figure/ItemIdentity.h"
#include "figure/VideoLock.h"
#include "figure/Wardrobe.h"
#include "studio/DressupNames.h"

using eng::Vec2;
using eng::wait;

namespace {

using L = GameManager::Look;

// These only rename the class constants, which the scene check reads as well; change a framing
// there so both stay in step.
constexpr Vec2 kHeadPos = Free_Dressup_Script::kHead.pos;
constexpr float kHeadScale = Free_Dressup_Script::kHead.scale;
constexpr Vec2 kDressPos = Free_Dressup_Script::kWhole.pos;
constexpr float kDressScale = Free_Dressup_Script::kWhole.scale;
constexpr Vec2 kShoesPos = Free_Dressup_Script::kFeet.pos;
constexpr float kShoesScale = Free_Dressup_Script::kFeet.scale;

constexpr double kConfettiTime = 1.5;
constexpr double kButtonWait = 0.2;

// Numbers of the dresses, as they appear in the sprite names: the entry 3 stands for "dress-3".
constexpr std::array<int, 24> kSeeThrough = {3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 22, 23,
                                             24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 37};

// Face layers and the makeup fields they show, in the order they are dressed.
struct FaceLayer {
  std::vector<eng::SpriteRef> Free_Dressup_Script::*list;
  std::string_view layer;
  // Where the game state keeps the chosen sprite's name, which is then looked up in `list`.
  GameManager::LookPart field;
};
const FaceLayer kFace[] = {
    {&Free_Dressup_Script::eyebrow_array, DressupNames::Eye_Brow, {&GameManager::girl, &L::eyebrow}},
    {&Free_Dressup_Script::lens_array, DressupNames::Eye_Lens, {&GameManager::girl, &L::lens}},
    {&Free_Dressup_Script::lips_array, DressupNames::Lips, {&GameManager::girl, &L::lips}},
    {&Free_Dressup_Script::blushon_array, DressupNames::Blushon, {&GameManager::girl, &L::blushon}},
    {&Free_Dressup_Script::eyelash_array, DressupNames::EyeLash, {&GameManager::girl, &L::eyelash}},
    {&Free_Dressup_Script::eyeshade_array, DressupNames::EyeShade, {&GameManager::girl, &L::eyeshade}},
};

}  // namespace

// Compares whole names, so "dress-3" does not also match "dress-34". "dress-30" matches through
// its own entry, while "dress-9" and an empty name give false.
bool Free_Dressup_Script::see_through(std::string_view dress) {
  for (int n : kSeeThrough)
    if (dress == "dress-" + std::to_string(n)) return true;
  return false;
}

void Free_Dressup_Script::start() { start_routine(scene_start()); }

// Face layers without a stored item are left as the scene has them. The laugh loop is started as a
// routine of its own, so this one can end while the loop goes on.
eng::Routine Free_Dressup_Script::scene_start() {
  GameManager& gm = GameManager::Instance();
  for (const auto& f : kFace)
    if (auto name = GameManager::item(gm[f.field])) Wardrobe::dress_by_name(f.layer, this->*f.list, *name);
  VideoLock::preload();
  for (eng::Object* panel : panels()) VideoLock::restore(panel, VideoLock::kDressupOverlay, SavedKeys::VideoLock::Girl);
  start_routine(SoundCues::laugh_loop(*this, DressupNames::Laugh_Sound, SoundCues::kStudioLaughAfterWait));
  co_return;
}

// Used both to restore locks and to switch panels, so a panel left out here would miss both.
std::vector<eng::Object*> Free_Dressup_Script::panels() const {
  return {hair_panel.get(), long_dress_panel.get(), short_dress_panel.get(), shoes_panel.get(), glasses_panel.get()};
}

// The colour stays white and only the alpha varies. If the layer has no sprite, nothing happens.
void Free_Dressup_Script::dress_colour(float alpha) {
  if (auto* s = SceneObjects::sprite(Wardrobe::kDress.layer)) s->color = {1, 1, 1, alpha};
}

// Common path of the category buttons. `opaque` undoes the see-through dress that the shoes
// category may have left behind; an empty `sound` means the ordinary button sound.
void Free_Dressup_Script::category(eng::Object* panel, Vec2 pos, float scale, bool opaque, std::string_view sound) {
  if (opaque) dress_colour(1);
  Wardrobe::pop_pressed();
  if (sound.empty()) SoundCues::button_sound();
  else SoundCues::play(sound);
  Wardrobe::show_panel(panels(), panel);
  Wardrobe::frame(DressupNames::Girl, pos, scale);
}

void Free_Dressup_Script::_hair_btn() { category(hair_panel.get(), kHair.pos, kHair.scale, true, {}); }
void Free_Dressup_Script::_long_dress_btn() { category(long_dress_panel.get(), kDressPos, kDressScale, true, DressupNames::Dress_Sound); }
// Differs from the long dress button only in the panel; framing and sound are the same.
void Free_Dressup_Script::_short_dress_btn() { category(short_dress_panel.get(), kDressPos, kDressScale, true, DressupNames::Dress_Sound); }
void Free_Dressup_Script::_glasses_btn() { category(glasses_panel.get(), kHeadPos, kHeadScale, true, {}); }

// Passes false for `opaque`, then lowers the alpha only if the dress in the game state is on the
// see-through list: "dress-3" turns translucent, "dress-9" keeps its alpha. Leaving for another
// category makes the dress opaque again.
void Free_Dressup_Script::_shoes_btn() {
  category(shoes_panel.get(), kShoesPos, kShoesScale, false, {});
  if (auto dress = GameManager::item(GameManager::Instance().girl.dress); dress && see_through(*dress))
    dress_colour(kSeeThroughAlpha);
}

void Free_Dressup_Script::hair_panel_work() {
  // A new empty string at every press carries no earlier choice into wear(), unlike the saved
  // members the other categories pass.
  std::string worn;  // the hair is never taken off
  wear(Wardrobe::kHair, hair_array, hair_pos, worn, hair_done, GameManager::Instance().girl.hair);
}

// Common path of the item presses. `saved`, `flag` and `field` are references to one category's
// state, so a caller must pass three that belong together. The choice between putting on and
// taking off is made in Wardrobe::wear(), which reports it to the callback.
void Free_Dressup_Script::wear(const WearCategory& c, std::vector<eng::SpriteRef>& list, std::vector<Vec2>& positions,
                               std::string& saved, bool& flag, GameManager::Text& field) {
  SoundCues::button_sound();
  Wardrobe::pop_pressed();
  Wardrobe::wear(c, list, positions, saved, ItemIdentity::pressed_icon(), [&](Wardrobe::Worn w) {
    // Taking an item off empties the game-state field but leaves `flag` set, so progress towards
    // the celebration is kept. No win sound or sparkles are played.
    if (w == Wardrobe::Worn::TakenOff) {
      field.reset();
      return;
    }
    // `saved` is captured by reference, so this copies the name as it stands when the callback
    // runs, not as it was at the press.
    field = saved;
    flag = true;
    SoundCues::win_sound();
    SceneObjects::play_effect(DressupNames::Sparkles);
  });
}

// The game-state field written here is the one _shoes_btn() reads to decide on the see-through
// alpha.
void Free_Dressup_Script::long_dress_panel_work() {
  wear(Wardrobe::kDress, long_dress_array, dress_pos, dress_save, dress_done, GameManager::Instance().girl.dress);
}
void Free_Dressup_Script::shoes_panel_work() {
  wear(Wardrobe::kShoes, shoes_array, shoes_pos, shoes_save, shoes_done, GameManager::Instance().girl.shoes);
}
// Glasses count towards the finished look here, whereas the boy may wear a tie or bow instead.
void Free_Dressup_Script::glasses_panel_work() {
  wear(Wardrobe::kGlasses, glasses_array, glasses_pos, glasses_save, glasses_done,
       GameManager::Instance().girl.glasses);
}

// Runs on each update, so `celebrated` is set before the routine starts to keep it from starting
// twice. The flags record that something was once put on; an item taken off since does not hold
// the celebration back.
void Free_Dressup_Script::update() {
  if (celebrated || !(hair_done && dress_done && shoes_done && glasses_done)) return;
  celebrated = true;
  start_routine(Celebrate::celebrate({Celebrate::Cue::Win, kNextShown, 0, kConfettiTime}));
}

// The loading scene is prepared before the short wait, and the done mark is stored before the
// route to the selection is requested.
eng::Routine Free_Dressup_Script::next() {
  SceneCatalogue::prepare(SceneCatalogue::Loading);
  co_await wait(kButtonWait);
  eng::engine().prefs().set(SavedKeys::girl_dressup_done, 1);
  SceneCatalogue::route_through_loading(SceneCatalogue::Selection);
}

// The completion captures `this` and takes no result: being called is what opens the pending item.
void Free_Dressup_Script::ShowRewardedVideo() { VideoLock::request(*this, pending_lock, [this] { CompleteMethod(); }); }

// Must use the same lock set as the restore in scene_start(), or the opened item would be looked
// up under another set at the next visit.
void Free_Dressup_Script::CompleteMethod() { VideoLock::open(pending_lock.get(), SavedKeys::VideoLock::Girl); }

// Most field names come from the constants in Wardrobe and DressupNames that the scene check also
// prints, so messages and scene fields keep the same spelling. Changing such a constant changes
// what a scene has to provide. The short dress panel has no list or position field of its own.
SALON_REGISTER(Free_Dressup_Script) {
  FaceMakeupLists::register_fields(t);
  t.field(std::string(DressupNames::hair_panel), &Free_Dressup_Script::hair_panel)
      .field(std::string(DressupNames::long_dress_panel), &Free_Dressup_Script::long_dress_panel)
      .field(std::string(DressupNames::short_dress_panel), &Free_Dressup_Script::short_dress_panel)
      .field(std::string(DressupNames::shoes_panel), &Free_Dressup_Script::shoes_panel)
      .field(std::string(DressupNames::glasses_panel), &Free_Dressup_Script::glasses_panel)
      .field(std::string(Wardrobe::kHair.list_field), &Free_Dressup_Script::hair_array)
      .field(std::string(Wardrobe::kDress.list_field), &Free_Dressup_Script::long_dress_array)
      .field(std::string(Wardrobe::kShoes.list_field), &Free_Dressup_Script::shoes_array)
      .field(std::string(Wardrobe::kGlasses.list_field), &Free_Dressup_Script::glasses_array)
      .field(std::string(Wardrobe::kHair.positions_field), &Free_Dressup_Script::hair_pos)
      .field(std::string(Wardrobe::kDress.positions_field), &Free_Dressup_Script::dress_pos)
      .field(std::string(Wardrobe::kShoes.positions_field), &Free_Dressup_Script::shoes_pos)
      .field(std::string(Wardrobe::kGlasses.positions_field), &Free_Dressup_Script::glasses_pos)
      .op("_hair_btn", &Free_Dressup_Script::_hair_btn)
      .op("_long_dress_btn", &Free_Dressup_Script::_long_dress_btn)
      .op("_short_dress_btn", &Free_Dressup_Script::_short_dress_btn)
      .op("_shoes_btn", &Free_Dressup_Script::_shoes_btn)
      .op("_glasses_btn", &Free_Dressup_Script::_glasses_btn)
      .op(std::string(Wardrobe::kHair.item_op), &Free_Dressup_Script::hair_panel_work)
      .op(std::string(Wardrobe::kDress.item_op), &Free_Dressup_Script::long_dress_panel_work)
      .op(std::string(Wardrobe::kShoes.item_op), &Free_Dressup_Script::shoes_panel_work)
      .op(std::string(Wardrobe::kGlasses.item_op), &Free_Dressup_Script::glasses_panel_work)
      .op("next", &Free_Dressup_Script::next)
      .op("ShowRewardedVideo", &Free_Dressup_Script::ShowRewardedVideo)
      .op("CompleteMethod", &Free_Dressup_Script::CompleteMethod);
}
