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

struct ScreenShot_Scene_Script::Row {
  GameManager::LookPart field;
  std::vector<eng::SpriteRef> S::*list;
  std::string_view layer;
  bool switch_on;
  std::vector<Vec2> S::*positions;  // null: no move
};

const std::vector<S::Row>& S::rows() {
  static const std::vector<Row> table = {
      {{&GameManager::girl, &L::hair}, &S::hair_array, "Hair", false, &S::hair_pos},
      {{&GameManager::girl, &L::dress}, &S::long_dress_array, "Dress", true, &S::dress_pos},
      {{&GameManager::girl, &L::shoes}, &S::shoes_array, "Shoes", true, &S::shoes_pos},
      {{&GameManager::girl, &L::glasses}, &S::glasses_array, "Glasses", true, &S::glasses_pos},
      {{&GameManager::girl, &L::lens}, &S::lens_array, "Girl_Eye_Lens", false, nullptr},
      {{&GameManager::girl, &L::eyeshade}, &S::eyeshade_array, "Girl_EyeShade", true, nullptr},
      {{&GameManager::girl, &L::eyebrow}, &S::eyebrow_array, "Girl_Eye_Brow", true, nullptr},
      {{&GameManager::girl, &L::eyelash}, &S::eyelash_array, "Girl_EyeLash", true, nullptr},
      {{&GameManager::girl, &L::lips}, &S::lips_array, "Girl_Lips", false, nullptr},
      {{&GameManager::girl, &L::blushon}, &S::blushon_array, "Girl_Blushon", true, nullptr},
      {{&GameManager::boy, &L::coat}, &S::boy_coat_array, "Coat", true, nullptr},
      {{&GameManager::boy, &L::pent}, &S::boy_pent_array, "Pent", true, &S::boy_pent_pos},
      {{&GameManager::boy, &L::shoes}, &S::boy_shoes_array, "Boy_Shoes", true, nullptr},
      {{&GameManager::boy, &L::tie}, &S::boy_tie_array, "Tie", true, nullptr},
      {{&GameManager::boy, &L::bow}, &S::boy_bow_array, "Bow", true, nullptr},
      {{&GameManager::boy, &L::glasses}, &S::boy_glasses_array, "Boy_Glasses", true, nullptr},
      {{&GameManager::boy, &L::eyebrow}, &S::boy_eye_brow_array, "Eye_Brow", false, nullptr},
      {{&GameManager::boy, &L::hair}, &S::boy_hair_array, "Boy_Hair", true, &S::boy_hair_pos},
      {{&GameManager::boy, &L::shirt}, &S::boy_shirt_array, "Shirt", true, &S::boy_shirt_pos},
  };
  return table;
}

void S::start() {
  dress_all();
  atlases_ = Photo::atlases_of(eng::engine().sprites());
  // The camera's first photo should not wait for the atlases: cut what the world shows while the
  // player looks (another background is cut when a photo shows it).
#ifndef __EMSCRIPTEN__
  if (!eng::engine().sprites().folder().empty()) {
    std::vector<eng::SpriteDef> sprites;
    for (const Photo::Picture::Piece& p : Photo::snapshot().pieces) sprites.push_back(p.sprite);
    std::thread([atlases = atlases_, sprites = std::move(sprites)] { atlases->prepare(sprites); }).detach();
  }
#endif
}

void S::dress_all() {
  GameManager& gm = GameManager::Instance();
  for (const Row& row : rows()) {
    auto name = GameManager::item(gm[row.field]);
    if (!name) continue;
    const auto& list = this->*row.list;
    for (std::size_t j = 0; j < list.size(); ++j) {
      if (!list[j] || list[j]->name != *name) continue;
      Wardrobe::dress(row.layer, list[j]);
      if (row.positions)
        if (auto p = Wardrobe::position_at(this->*row.positions, j)) SceneObjects::move_local(row.layer, *p, kDressMove);
      if (row.switch_on) Wardrobe::layer_on(row.layer, true);
    }
  }
  // Her own brows give way to a chosen pair, as they do in the makeup studio.
  if (auto* chosen = SceneObjects::sprite("Girl_Eye_Brow"); chosen && chosen->enabled())
    SceneObjects::show_sprite("Girl_Brows", false);
}

void S::bg_btn() {
  Wardrobe::pop_pressed();
  if (bg_no == kBackgrounds) bg_no = 0;
  // The cycle is six long whatever the list holds; a shorter list is a scene fault (reported).
  if (bg_no >= 0 && static_cast<std::size_t>(bg_no) < bgz.size()) Wardrobe::dress("Bg", bgz[static_cast<std::size_t>(bg_no)]);
  bg_no += 1;
}

void S::switch_character() {
  Wardrobe::pop_pressed();
  if (character_no == 0) character_no = 1;
  else if (character_no == 1) character_no = 0;
  else return;
  bool swapped = character_no == 1;
  SceneObjects::move_local("Girl", swapped ? ScreenShot_Scene_Script::kGirlRight : ScreenShot_Scene_Script::kGirlLeft, kSwapTime);
  SceneObjects::move_local("Boy", swapped ? ScreenShot_Scene_Script::kBoyLeft : ScreenShot_Scene_Script::kBoyRight, kSwapTime);
}

eng::Routine S::home() {
  Wardrobe::pop_pressed();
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
  if (saving_) return;  // one photo at a time; the press is answered by the running one
  start_routine(take_photo());
}

eng::Routine S::take_photo() {
  saving_ = true;
  // The picture is what the world shows at the press; the flash and the notice are UI, left out.
  Photo::Picture picture = Photo::snapshot();
  SoundCues::play("Shutter_Sound");
  if (eng::Object* flash = SceneObjects::object("Flash")) {
    if (auto* s = flash->get<eng::Sprite>()) {
      s->set_enabled(true);
      s->set_alpha(1);
    }
    eng::engine().tweens().fade(*flash, 0, kFlashTime);
  }
  auto atlases = atlases_ ? atlases_ : Photo::atlases_of(eng::engine().sprites());
  std::string stamp = Photo::stamp_now();
  std::optional<Photo::Saved> saved;
  // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
  auto work = [picture = std::move(picture), atlases, stamp]() {
        Photo::Image img = Photo::compose(picture, *atlases);
        std::vector<std::uint8_t> png = Photo::encode_png(img);
        Photo::Saved s;
        if (Photo::offer_download("salon-photo-" + stamp + ".png", png)) {
          s.ok = true;
          s.file = "salon-photo-" + stamp + ".png";
          return s;
        }
        return Photo::save_new(Photo::photos_dir(), stamp, png);
      };
  co_await VantorStudio::OffLoop<Photo::Saved>(std::move(work), &saved);
  saving_ = false;
  if (saved && saved->ok) {
    last_photo_ = saved->file.string();
    last_error_.clear();
    eng::log_line("photo saved: " + last_photo_);
    start_routine(notice("Photo saved!"));
  } else {
    last_error_ = saved ? saved->error : "the photo could not be made";
    eng::log_line("<color=red><b>ERROR:</b></color> photo not saved: " + last_error_);
    start_routine(notice("The photo could not be saved"));
  }
}

eng::Routine S::notice(std::string text) {
  // The notice rests inactive, so it is found by path rather than among the active objects.
  eng::Object* o = eng::engine().find_path("Photo_Notice");
  if (!o) co_return;
  if (eng::Object* label = o->child("Photo_Notice_Text"))
    if (auto* t = label->get<eng::TextLabel>()) t->text = text;
  o->set_active(true);
  co_await wait(kNoticeTime);
  o->set_active(false);
}

SALON_REGISTER(ScreenShot_Scene_Script) {
  FaceMakeupLists::register_fields(t);
  t.field("hair_array", &S::hair_array)
      .field("long_dress_array", &S::long_dress_array)
      .field("shoes_array", &S::shoes_array)
      .field("glasses_array", &S::glasses_array)
      .field("boy_coat_array", &S::boy_coat_array)
      .field("boy_pent_array", &S::boy_pent_array)
      .field("boy_shoes_array", &S::boy_shoes_array)
      .field("boy_tie_array", &S::boy_tie_array)
      .field("boy_bow_array", &S::boy_bow_array)
      .field("boy_glasses_array", &S::boy_glasses_array)
      .field("boy_eye_brow_array", &S::boy_eye_brow_array)
      .field("boy_hair_array", &S::boy_hair_array)
      .field("boy_shirt_array", &S::boy_shirt_array)
      .field("hair_pos", &S::hair_pos)
      .field("dress_pos", &S::dress_pos)
      .field("shoes_pos", &S::shoes_pos)
      .field("glasses_pos", &S::glasses_pos)
      .field("boy_hair_pos", &S::boy_hair_pos)
      .field("boy_shirt_pos", &S::boy_shirt_pos)
      .field("boy_pent_pos", &S::boy_pent_pos)
      .field("bgz", &S::bgz)
      .field("bg_no", &S::bg_no)
      .field("character_no", &S::character_no)
      .op("bg_btn", &S::bg_btn)
      .op("switch_character", &S::switch_character)
      .op("home", &S::home)
      .op("rate", &S::rate)
      .op("more", &S::more)
      .op("photo_btn", &S::photo_btn);
}
