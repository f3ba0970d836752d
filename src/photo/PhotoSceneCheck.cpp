// What the photo scene must hold: every object the photo addresses by name and the cues it plays,
// sprite lists without repeated names, position lists as long as their sprite lists, and six
// backgrounds.
#include <set>
#include <string_view>
#include <string>
#include <vector>

#include "figure/FramingCheck.h"
#include "figure/Wardrobe.h"
#include "photo/ScreenShot_Scene_Script.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"

namespace {

using Problems = std::vector<std::string>;
using Sprites = std::vector<eng::SpriteRef>;

const char* const kPhotoObjects[] = {"Girl", "Boy", "Bg", "Hair", "Dress", "Shoes", "Glasses", "Girl_Eye_Lens",
                                     "Girl_EyeShade", "Girl_Eye_Brow", "Girl_EyeLash", "Girl_Lips", "Girl_Blushon",
                                     "Coat", "Pent", "Boy_Shoes", "Tie", "Bow", "Boy_Glasses", "Eye_Brow", "Boy_Hair",
                                     "Shirt", "Shutter_Sound", "Button_Sound1", "Button_Sound2", "Button_Sound3",
                                     "Button_Sound4", "Button_Sound5", "Win_Sound1", "Win_Sound2", "Win_Sound3",
                                     "Win_Sound4", "Win_Sound5"};

void aligned(const Sprites& list, const char* list_field, const std::vector<eng::Vec2>& pos, const char* pos_field,
             Problems& out) {
  for (auto& p : Wardrobe::short_positions(list, list_field, pos, pos_field)) out.push_back(p);
}

Problems photo_rules(const ScreenShot_Scene_Script& p) {
  Problems out;
  const std::pair<const Sprites*, const char*> lists[] = {
      {&p.hair_array, "hair_array"}, {&p.long_dress_array, "long_dress_array"}, {&p.shoes_array, "shoes_array"},
      {&p.glasses_array, "glasses_array"}, {&p.lens_array, "lens_array"}, {&p.eyeshade_array, "eyeshade_array"},
      {&p.eyebrow_array, "eyebrow_array"}, {&p.eyelash_array, "eyelash_array"}, {&p.lips_array, "lips_array"},
      {&p.blushon_array, "blushon_array"}, {&p.boy_coat_array, "boy_coat_array"}, {&p.boy_pent_array, "boy_pent_array"},
      {&p.boy_shoes_array, "boy_shoes_array"}, {&p.boy_tie_array, "boy_tie_array"}, {&p.boy_bow_array, "boy_bow_array"},
      {&p.boy_glasses_array, "boy_glasses_array"}, {&p.boy_eye_brow_array, "boy_eye_brow_array"},
      {&p.boy_hair_array, "boy_hair_array"}, {&p.boy_shirt_array, "boy_shirt_array"}};
  for (auto& [l, n] : lists) for (auto& problem : Wardrobe::duplicate_names(*l, n)) out.push_back(problem);
  aligned(p.hair_array, "hair_array", p.hair_pos, "hair_pos", out);
  aligned(p.long_dress_array, "long_dress_array", p.dress_pos, "dress_pos", out);
  aligned(p.shoes_array, "shoes_array", p.shoes_pos, "shoes_pos", out);
  aligned(p.glasses_array, "glasses_array", p.glasses_pos, "glasses_pos", out);
  aligned(p.boy_hair_array, "boy_hair_array", p.boy_hair_pos, "boy_hair_pos", out);
  aligned(p.boy_shirt_array, "boy_shirt_array", p.boy_shirt_pos, "boy_shirt_pos", out);
  aligned(p.boy_pent_array, "boy_pent_array", p.boy_pent_pos, "boy_pent_pos", out);
  if (p.bgz.size() < static_cast<std::size_t>(ScreenShot_Scene_Script::kBackgrounds))
    out.push_back("bgz holds " + std::to_string(p.bgz.size()) + " backgrounds; the background button cycles through " +
                  std::to_string(ScreenShot_Scene_Script::kBackgrounds));
  return out;
}

eng::Object* named_root(const eng::SceneLoadResult& scene, std::string_view name) {
  eng::Object* found = nullptr;
  for (auto& r : scene.roots)
    r->walk([&](eng::Object& o) {
      if (!found && o.name == name) found = &o;
    });
  return found;
}

// The pair in each of their places: shoes clear of the banner strip.
void photo_framings(const eng::SceneLoadResult& scene, const ScreenShot_Scene_Script& p, Problems& out) {
  using P = ScreenShot_Scene_Script;
  eng::Object* girl = named_root(scene, "Girl");
  eng::Object* boy = named_root(scene, "Boy");
  const float gs = girl ? girl->local_scale().x : 1, bs = boy ? boy->local_scale().x : 1;
  framing_check::framed_rules(scene, "Girl", {{"left", P::kGirlLeft, gs}, {"right", P::kGirlRight, gs}}, {}, "Shoes", p.shoes_array, out);
  framing_check::framed_rules(scene, "Boy", {{"right", P::kBoyRight, bs}, {"left", P::kBoyLeft, bs}}, {}, "Boy_Shoes", p.boy_shoes_array, out);
}

std::vector<std::string> check(const eng::SceneLoadResult& scene, const std::string& label, const eng::SpriteManifest&) {
  Problems out;
  std::set<std::string, std::less<>> names;
  const ScreenShot_Scene_Script* photo = nullptr;
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      names.insert(o.name);
      if (!photo) photo = o.get<ScreenShot_Scene_Script>();
    });
  if (!photo) return out;
  for (const char* n : kPhotoObjects)
    if (!names.count(n)) out.push_back(label + ": the photo scene needs an object named '" + n + "'");
  Problems more = photo_rules(*photo);
  photo_framings(scene, *photo, more);
  for (auto& p : more) out.push_back(label + ": " + p);
  return out;
}

const bool registered = [] {
  eng::register_scene_check(check);
  return true;
}();

}  // namespace
