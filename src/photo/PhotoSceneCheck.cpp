// What the photo scene must hold: every object the photo addresses by name and the cues it plays,
// sprite lists without repeated names, position lists as long as their sprite lists, and six
// backgrounds.
#include <set>
#include <string_view>
#include <string>
#include <vector>

#include "figure/FramingCheck.h"
#include "core/SoundCues.h"
#include "figure/Wardrobe.h"
#include "photo/PhotoNames.h"
#include "photo/ScreenShot_Scene_Script.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"

namespace {

using Problems = std::vector<std::string>;

using Row = ScreenShot_Scene_Script::Row;

Problems photo_rules(const ScreenShot_Scene_Script& p) {
  Problems out;
  for (const Row& r : ScreenShot_Scene_Script::rows())
    for (auto& problem : Wardrobe::duplicate_names(p.*r.list, r.list_field)) out.push_back(problem);
  for (const Row& r : ScreenShot_Scene_Script::rows())
    if (r.positions)
      for (auto& problem : Wardrobe::short_positions(p.*r.list, r.list_field, p.*r.positions, r.positions_field))
        out.push_back(problem);
  // Too few is a problem, more than the button cycles through is not.
  if (p.bgz.size() < static_cast<std::size_t>(ScreenShot_Scene_Script::kBackgrounds))
    out.push_back("bgz holds " + std::to_string(p.bgz.size()) + " backgrounds; the background button cycles through " +
                  std::to_string(ScreenShot_Scene_Script::kBackgrounds));
  return out;
}

// The first object of that name in walk order, or null. The walk still runs to its end, but later
// namesakes do not replace the find.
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
  namespace N = PhotoNames;
  eng::Object* girl = named_root(scene, N::Girl);
  eng::Object* boy = named_root(scene, N::Boy);
  // A missing figure gets a scale of 1 here so the check can go on; its absence is reported by
  // check(), as both names are in kObjects.
  const float gs = girl ? girl->local_scale().x : 1, bs = boy ? boy->local_scale().x : 1;
  framing_check::framed_rules(scene, N::Girl.data(), {{"left", P::kGirlLeft, gs}, {"right", P::kGirlRight, gs}}, {},
                              Wardrobe::kShoes.layer.data(), p.shoes_array, out);
  framing_check::framed_rules(scene, N::Boy.data(), {{"right", P::kBoyRight, bs}, {"left", P::kBoyLeft, bs}}, {},
                              N::Boy_Shoes.data(), p.boy_shoes_array, out);
}

std::vector<std::string> check(const eng::SceneLoadResult& scene, const std::string& label, const eng::SpriteManifest&) {
  Problems out;
  // std::less<> lets need() look up a string_view without building a string first.
  std::set<std::string, std::less<>> names;
  const ScreenShot_Scene_Script* photo = nullptr;
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      names.insert(o.name);
      // The first script found is the one checked; its names come from the same walk.
      if (!photo) photo = o.get<ScreenShot_Scene_Script>();
    });
  // A scene without the script is not a photo scene and passes with no problems.
  if (!photo) return out;
  auto need = [&](std::string_view n) {
    if (!names.count(n)) out.push_back(label + ": the photo scene needs an object named '" + std::string(n) + "'");
  };
  for (std::string_view n : PhotoNames::kObjects) need(n);
  for (const Row& r : ScreenShot_Scene_Script::rows()) need(r.layer);
  for (const std::string& cue : SoundCues::variant_names()) need(cue);
  // These problems carry no scene label yet; the loop below puts it in front of each.
  Problems more = photo_rules(*photo);
  photo_framings(scene, *photo, more);
  for (auto& p : more) out.push_back(label + ": " + p);
  return out;
}

// Initialising this constant is what registers the check, during the program's static
// initialisation. The lambda returns true just to give it a value.
const bool registered = [] {
  eng::register_scene_check(check);
  return true;
}();

}  // namespace
