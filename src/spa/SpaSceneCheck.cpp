/*
 * Walks the built scene once, gathering object names and the first Girl_Spa_Script, then holds
 * names, tweens, sprites and tagged pieces against what the treatment uses. Problems are collected
 * rather than stopping at the first, so one run lists them together. A scene without the script
 * leaves early with an empty list. The static at the bottom hands the check to the validator.
 */
#include "core/NextPlacement.h"
#include "spa/SpaSceneCheck.h"

#include <set>
#include <string_view>

#include "platform/render/sprite_manifest.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"
#include "core/SoundCues.h"
#include "spa/Girl_Spa_Script.h"
#include "spa/SpaNames.h"

namespace spa {

namespace {

// The reference is a pointer to member, so the table exists without a script; `field` serves only
// the message, and `needed` is a minimum.
struct Group {
  const char* field;
  eng::Ref<eng::Object> Girl_Spa_Script::*ref;
  const char* tag;
  int needed;
};
const Group kGroups[] = {
    {"soap_collider", &Girl_Spa_Script::soap_collider, "soap", Girl_Spa_Script::kSoapPieces},
    {"water_collider", &Girl_Spa_Script::water_collider, "cloth", Girl_Spa_Script::kClothPieces},
    {"mask_collider", &Girl_Spa_Script::mask_collider, "mask", Girl_Spa_Script::kMaskPieces},
};

}  // namespace

std::vector<std::string> check_spa_scene(const eng::SceneLoadResult& scene, const std::string& label,
                                         const eng::SpriteManifest& sprites) {
  std::vector<std::string> problems;
  const Girl_Spa_Script* spa = nullptr;
  std::set<std::string, std::less<>> names;
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      names.insert(o.name);
      // The first script found is kept, but the walk goes on because need_object() relies on the
      // full set of names.
      if (!spa) spa = o.get<Girl_Spa_Script>();
    });
  if (!spa) return problems;
  auto report = [&](const std::string& what) { problems.push_back(label + ": " + what); };
  auto need_object = [&](std::string_view n) {
    if (!names.count(n)) report("the spa needs an object named '" + std::string(n) + "'");
  };

  for (std::string_view n : SpaNames::kObjects) need_object(n);
  // Variants count from 1: Button_Sound1, Button_Sound2 and so on up to kVariants.
  for (const char* cue : {"Button_Sound", "Win_Sound"})
    for (int r = 1; r <= SoundCues::kVariants; ++r) need_object(cue + std::to_string(r));
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      if (o.name == SpaNames::Bar && o.child_count() == 0) report("'Bar' needs its fill as its first child");
    });

  std::set<std::string, std::less<>> tweens;
  for (const auto& t : scene.tweens) tweens.insert(t.id);
  for (std::string_view id : SpaNames::kTweens)
    if (!tweens.count(id)) report("the spa needs a scene tween '" + std::string(id) + "'");
  // Judges only tweens that are present; without a clock_anim this loop reports nothing.
  for (const auto& t : scene.tweens)
    if (t.id == SpaNames::clock_anim && t.complete_op != SpaNames::kClockDone)
      report("scene tween 'clock_anim' must call clock_complete when it has run");

  for (std::string_view n : SpaNames::kSprites)
    if (!sprites.by_name(n)) report("the spa needs a sprite named '" + std::string(n) + "'");

  for (const auto& g : kGroups) {
    const eng::Object* group = (spa->*g.ref).get();
    if (!group) {
      report(std::string("Girl_Spa_Script.") + g.field + " is not set");
      // An unset group is reported once and the remaining groups are still checked.
      continue;
    }
    int pieces = 0;
    for (auto& piece : group->children()) {
      // Children with another tag neither count nor need a look. A tagged piece without a look is
      // reported and still counts.
      if (piece->tag != g.tag) continue;
      ++pieces;
      if (piece->child_count() == 0) report("piece '" + piece->name + "' needs a first child (its look)");
    }
    if (pieces < g.needed)
      report("'" + group->name + "' holds " + std::to_string(pieces) + " pieces tagged \"" + g.tag + "\"; its step needs " +
             std::to_string(g.needed));
  }
  // These get `label` through the call, so they bypass report(), which would add it again.
  for (auto& p : NextPlacement::check(scene, label, Girl_Spa_Script::kNextShown)) problems.push_back(p);
  return problems;
}

namespace {
// The validator runs the spa's content rules over every scene file.
const bool registered = [] {
  // Registering is the initialiser's side effect; the bool only gives it a static to run from.
  eng::register_scene_check(check_spa_scene);
  return true;
}();
}  // namespace

}  // namespace spa
