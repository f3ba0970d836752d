/*
 * Dresses the girl and the boy from one table that pairs each saved choice with a sprite list and
 * a layer, and registers those same lists as scene fields. Dressing happens once at start; after
 * that the buttons drive everything. Most act at once or after a short wait, while the camera runs
 * a routine: it takes a snapshot first, hands composing, encoding and saving to OffLoop, then
 * records the result and shows a notice. The saving flag spans that whole stretch and keeps a
 * second press from starting another photo.
 */
#include "photo/ScreenShot_Scene_Script.h"

#include <cctype>
#include <memory>
#include <thread>

#include "ads/OffLoop.h"
#include "core/GameManager.h"
#include "core/Links.h"
#include "core/SceneCatalogue.h"
#include "core/SceneObjects.h"
#include "core/SoundCues.h"
#include "photo/PhotoSaver.h"
#include "platform/log/log.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "figure/Wardrobe.h"
#include "photo/PhotoNames.h"

using eng::Vec2;
using eng::wait;
using S = ScreenShot_Scene_Script;

namespace {

using L = GameManager::Look;
constexpr double kSwapTime = 0.3;
constexpr double kDressMove = 0.1;
constexpr double kButtonWait = 0.2;
constexpr double kFlashTime = 0.35;
constexpr double kNoticeTime = 3.0;

}  // namespace

// Built on the first call and shared by dressing and registration, so a new row here both
// registers its list and dresses its layer. A row with null positions carries an empty
// positions_field, and both users test the pointer before touching it. With switch_on false, as
// for hair, the sprite is set but the layer is not switched on here.
const std::vector<S::Row>& S::rows() {
  namespace N = PhotoNames;
  namespace W = Wardrobe;
  static const std::vector<Row> table = {
      {{&GameManager::girl, &L::hair}, &S::hair_array, W::kHair.layer, false, W::kHair.list_field, &S::hair_pos, W::kHair.positions_field},
      {{&GameManager::girl, &L::dress}, &S::long_dress_array, W::kDress.layer, true, W::kDress.list_field, &S::dress_pos, W::kDress.positions_field},
      {{&GameManager::girl, &L::shoes}, &S::shoes_array, W::kShoes.layer, true, W::kShoes.list_field, &S::shoes_pos, W::kShoes.positions_field},
      {{&GameManager::girl, &L::glasses}, &S::glasses_array, W::kGlasses.layer, true, W::kGlasses.list_field, &S::glasses_pos, W::kGlasses.positions_field},
      {{&GameManager::girl, &L::lens}, &S::lens_array, N::Girl_Eye_Lens, false, "lens_array", nullptr, {}},
      {{&GameManager::girl, &L::eyeshade}, &S::eyeshade_array, N::Girl_EyeShade, true, "eyeshade_array", nullptr, {}},
      {{&GameManager::girl, &L::eyebrow}, &S::eyebrow_array, N::Girl_Eye_Brow, true, "eyebrow_array", nullptr, {}},
      {{&GameManager::girl, &L::eyelash}, &S::eyelash_array, N::Girl_EyeLash, true, "eyelash_array", nullptr, {}},
      {{&GameManager::girl, &L::lips}, &S::lips_array, N::Girl_Lips, false, "lips_array", nullptr, {}},
      {{&GameManager::girl, &L::blushon}, &S::blushon_array, N::Girl_Blushon, true, "blushon_array", nullptr, {}},
      {{&GameManager::boy, &L::coat}, &S::boy_coat_array, N::Coat, true, "boy_coat_array", nullptr, {}},
      {{&GameManager::boy, &L::pent}, &S::boy_pent_array, N::Pent, true, "boy_pent_array", &S::boy_pent_pos, "boy_pent_pos"},
      {{&GameManager::boy, &L::shoes}, &S::boy_shoes_array, N::Boy_Shoes, true, "boy_shoes_array", nullptr, {}},
      {{&GameManager::boy, &L::tie}, &S::boy_tie_array, N::Tie, true, "boy_tie_array", nullptr, {}},
      {{&GameManager::boy, &L::bow}, &S::boy_bow_array, N::Bow, true, "boy_bow_array", nullptr, {}},
      {{&GameManager::boy, &L::glasses}, &S::boy_glasses_array, N::Boy_Glasses, true, "boy_glasses_array", nullptr, {}},
      {{&GameManager::boy, &L::eyebrow}, &S::boy_eye_brow_array, N::Eye_Brow, false, "boy_eye_brow_array", nullptr, {}},
      {{&GameManager::boy, &L::hair}, &S::boy_hair_array, N::Boy_Hair, true, "boy_hair_array", &S::boy_hair_pos, "boy_hair_pos"},
      {{&GameManager::boy, &L::shirt}, &S::boy_shirt_array, N::Shirt, true, "boy_shirt_array", &S::boy_shirt_pos, "boy_shirt_pos"},
  };
  return table;
}

// Dressing comes first because the snapshot below collects the sprites the world shows, and these
// must be the chosen ones.
void S::start() {
  dress_all();
  atlases_ = Photo::atlases_of(eng::engine().sprites());
  // The camera's first photo should not wait for the atlases: cut what the world shows while the
  // player looks (another background is cut when a photo shows it).
#ifndef __EMSCRIPTEN__
  if (!eng::engine().sprites().folder().empty()) {
    // The sprites are copied out of the snapshot and the atlases held by shared pointer, so the
    // detached thread owns all it uses and may outlive this scene.
    std::vector<eng::SpriteDef> sprites;
    for (const Photo::Picture::Piece& p : Photo::snapshot().pieces) sprites.push_back(p.sprite);
    std::thread([atlases = atlases_, sprites = std::move(sprites)] { atlases->prepare(sprites); }).detach();
  }
#endif
}

// Matches each saved item name against the names of the sprites in its row's list. The index found
// serves both lists: a sprite at index 3 takes the position at index 3.
void S::dress_all() {
  GameManager& gm = GameManager::Instance();
  for (const S::Row& row : S::rows()) {
    auto name = GameManager::item(gm[row.field]);
    // With nothing chosen, the layer stays as the scene set it up.
    if (!name) continue;
    const auto& list = this->*row.list;
    for (std::size_t j = 0; j < list.size(); ++j) {
      // Null entries are skipped. The loop does not stop at a match, so if two sprites share the
      // name, the later one is dressed last and stays.
      if (!list[j] || list[j]->name != *name) continue;
      Wardrobe::dress(row.layer, list[j]);
      if (row.positions)
        if (auto p = Wardrobe::position_at(this->*row.positions, j)) SceneObjects::move_local(row.layer, *p, kDressMove);
      if (row.switch_on) Wardrobe::layer_on(row.layer, true);
    }
  }
  // Her own brows give way to a chosen pair, as they do in the makeup studio.
  if (auto* chosen = SceneObjects::sprite(PhotoNames::Girl_Eye_Brow); chosen && chosen->enabled())
    SceneObjects::show_sprite(PhotoNames::Girl_Brows, false);
}

// bg_no is the index the next press will show, not the one on view. From 0, six presses show
// bgz[0] to bgz[5] and leave bg_no at 6; the seventh wraps to 0 and shows bgz[0] again.
void S::bg_btn() {
  Wardrobe::pop_pressed();
  if (bg_no == kBackgrounds) bg_no = 0;
  // The cycle is six long whatever the list holds; a shorter list is a scene fault (reported).
  if (bg_no >= 0 && static_cast<std::size_t>(bg_no) < bgz.size()) Wardrobe::dress(PhotoNames::Bg, bgz[static_cast<std::size_t>(bg_no)]);
  // Advances even when no sprite was dressed, so an index past the end of the list cannot stall
  // the cycle.
  bg_no += 1;
}

// Flips character_no, then slides both figures to the places for the new value: from 0, a press
// makes it 1 and sends Girl to x 0.9 and Boy to x -0.95. Any value but 0 or 1, which scene data
// could set, leaves both where they are.
void S::switch_character() {
  Wardrobe::pop_pressed();
  if (character_no == 0) character_no = 1;
  else if (character_no == 1) character_no = 0;
  else return;
  bool swapped = character_no == 1;
  SceneObjects::move_local(PhotoNames::Girl, swapped ? ScreenShot_Scene_Script::kGirlRight : ScreenShot_Scene_Script::kGirlLeft, kSwapTime);
  SceneObjects::move_local(PhotoNames::Boy, swapped ? ScreenShot_Scene_Script::kBoyLeft : ScreenShot_Scene_Script::kBoyRight, kSwapTime);
}

// Preparation is requested before the wait and the load only after it.
eng::Routine S::home() {
  Wardrobe::pop_pressed();
  SceneCatalogue::prepare(SceneCatalogue::Home);
  co_await wait(kButtonWait);
  SceneCatalogue::load_direct(SceneCatalogue::Home);
}

eng::Routine S::rate() {
  Wardrobe::pop_pressed();
  co_await wait(kButtonWait);
  Links::open(Links::Page::App);
}

eng::Routine S::more() {
  Wardrobe::pop_pressed();
  co_await wait(kButtonWait);
  Links::open(Links::Page::Developer);
}

void S::photo_btn() {
  Wardrobe::pop_pressed();
  // This is the only check of saving_; take_photo() does not test it, so starting that routine
  // directly would let two photos overlap.
  if (saving_) return;  // one photo at a time; the press is answered by the running one
  start_routine(take_photo());
}

eng::Routine S::take_photo() {
  saving_ = true;
  // The picture is what the world shows at the press; the flash and the notice are UI, left out.
  Photo::Picture picture = Photo::snapshot();
  SoundCues::play(PhotoNames::Shutter_Sound);
  // Enabling and full alpha are set anew for each photo, because the previous fade left the flash
  // at alpha 0. Without a flash object the photo is still taken.
  if (eng::Object* flash = SceneObjects::object(PhotoNames::Flash)) {
    if (auto* s = flash->get<eng::Sprite>()) {
      s->set_enabled(true);
      s->set_alpha(1);
    }
    eng::engine().tweens().fade(*flash, 0, kFlashTime);
  }
  // Falls back to fresh atlases if start() has not set them. The lambda's own shared pointer keeps
  // them alive while it works.
  auto atlases = atlases_ ? atlases_ : Photo::atlases_of(eng::engine().sprites());
  // Taken before the work starts, so the name reflects the press and not the time the encoding
  // ended.
  std::string stamp = Photo::stamp_now();
  std::optional<Photo::Saved> saved;
  // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
  auto work = [picture = std::move(picture), atlases, stamp]() {
        // Works only on captured values and touches no member of this object.
        Photo::Image img = Photo::compose(picture, *atlases);
        std::vector<std::uint8_t> png = Photo::encode_png(img);
        Photo::Saved s;
        // An accepted download ends the work with a bare file name; otherwise the same bytes go to
        // the photos folder under the same stamp.
        if (Photo::offer_download("salon-photo-" + stamp + ".png", png)) {
          s.ok = true;
          s.file = "salon-photo-" + stamp + ".png";
          return s;
        }
        return Photo::save_new(Photo::photos_dir(), stamp, png);
      };
  // The result is written through a pointer to a local of this routine, which stays valid while
  // the routine is suspended.
  co_await VantorStudio::OffLoop<Photo::Saved>(std::move(work), &saved);
  // Cleared before the outcome is examined, so the player can try again after a failure too.
  saving_ = false;
  if (saved && saved->ok) {
    last_photo_ = saved->file.string();
    last_error_.clear();
    eng::log_line("photo saved: " + last_photo_);
    start_routine(notice("Photo saved!"));
  } else {
    // An empty result means the work delivered nothing, which gets its own message. last_photo_
    // keeps the path of an earlier success, so last_error_ is what tells whether the latest photo
    // failed.
    last_error_ = saved ? saved->error : "the photo could not be made";
    eng::log_line("<color=red><b>ERROR:</b></color> photo not saved: " + last_error_);
    start_routine(notice("The photo could not be saved"));
  }
}

// The text is taken by value because the routine outlives the call that started it.
eng::Routine S::notice(std::string text) {
  // The notice rests inactive, so it is found by path rather than among the active objects.
  eng::Object* o = eng::engine().find_path(PhotoNames::Photo_Notice);
  if (!o) co_return;
  if (eng::Object* label = o->child(PhotoNames::Photo_Notice_Text))
    if (auto* t = label->get<eng::TextLabel>()) t->text = text;
  o->set_active(true);
  co_await wait(kNoticeTime);
  o->set_active(false);
}

SALON_REGISTER(ScreenShot_Scene_Script) {
  // The lists and positions the scene sets, as the dressing table names them.
  for (const S::Row& row : S::rows()) {
    // Each list is registered under the name in its row, and a positions list only where the row
    // has one.
    t.field(std::string(row.list_field), row.list);
    if (row.positions) t.field(std::string(row.positions_field), row.positions);
  }
  t.field("bgz", &S::bgz)
      .field("bg_no", &S::bg_no)
      .field("character_no", &S::character_no)
      .op("bg_btn", &S::bg_btn)
      .op("switch_character", &S::switch_character)
      .op("home", &S::home)
      .op("rate", &S::rate)
      .op("more", &S::more)
      .op("photo_btn", &S::photo_btn);
}
