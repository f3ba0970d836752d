#include "spa/SpaSceneCheck.h"

#include <set>
#include <string_view>

#include "platform/render/sprite_manifest.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"
#include "spa/Girl_Spa_Script.h"

namespace spa {

namespace {

const char* const kObjects[] = {
    // tables, their effects
    "Soap_Table", "Shower_Table", "Towel_Table", "Eye_Brow_Cutter_Table", "Pimple_Table", "Pimple_Clean_Table",
    "Mask_Table", "Cucumber_Table", "Steamer_Table", "Soap_Particle", "Shower_Table_Particle",
    "Towel_Table_Particle", "Eye_Brow_Cutter_Table_Particle", "Pimple_Table_Particle", "Pimple_Clean_Table_Particle",
    "Mask_Particle", "Cucumber_Table_Particle", "Steamer_Table_Particle",
    // tools
    "Soap", "Shower", "Towel", "Cutter", "Pimple_Tool", "Pimple_Cleaner", "Mask_Stick", "Shower2", "Towel2", "Steamer",
    "Cucumber_Plate", "Cucumber1_Plate", "Cucumber2_Plate", "Cucumber1", "Cucumber2",
    // the face and what the tools aim at
    "Dust_Mask", "Soap_Mask", "Water_Mask", "Purple_Mask", "Eye_Brow1_Clean", "Eye_Brow2_Clean", "Pimple1", "Pimple2",
    "Pimple3", "Pimple4", "Eye_Brow1_Clean_Rect", "Eye_Brow2_Clean_Rect", "Pimple1_Rect", "Pimple2_Rect",
    "Pimple3_Rect", "Pimple4_Rect", "Steamer_Rect", "Bar", "Clock", "Clock1", "Next",
    // effects
    "Sparkles", "Shower_Particle1", "Shower_Particle2", "Shower2_Particle1", "Shower2_Particle2",
    "Eye_Brow1_Particle", "Eye_Brow2_Particle", "2D_Fog_01", "ConfettiExplosionRainbowLooped",
    // sound cues
    "Hi_Sound", "Spa_Sound", "Laugh_Sound", "Entry_Sound", "Pimple_Gone_Sound", "Clock_Sound", "Steamer_Sound",
    "Skin_Sound", "Soap_Sound", "Shower_Sound", "Towel_Sound", "Mask_Sound", "Shower_Sound2", "Towel_Sound2",
    "Pimple_Sound", "Down_Sound", "Up_Sound", "Button_Sound1", "Button_Sound2", "Button_Sound3", "Button_Sound4",
    "Button_Sound5", "Win_Sound1", "Win_Sound2", "Win_Sound3", "Win_Sound4", "Win_Sound5",
};
const char* const kTweens[] = {"soap_anim", "shower_anim", "towel_anim", "eye_brow_anim", "pimple_anim",
                               "pimple_clean_anim", "mask_anim", "cucumber_anim", "steamer_anim", "clock_anim",
                               "cucumber1_anim", "cucumber2_anim"};
const char* const kSpriteNames[] = {"cutter_open", "cutter_close", "pimple5"};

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
      if (!spa) spa = o.get<Girl_Spa_Script>();
    });
  if (!spa) return problems;
  auto report = [&](const std::string& what) { problems.push_back(label + ": " + what); };

  for (const char* n : kObjects)
    if (!names.count(n)) report(std::string("the spa needs an object named '") + n + "'");
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      if (o.name == "Bar" && o.child_count() == 0) report("'Bar' needs its fill as its first child");
    });

  std::set<std::string, std::less<>> tweens;
  for (const auto& t : scene.tweens) tweens.insert(t.id);
  for (const char* id : kTweens)
    if (!tweens.count(id)) report(std::string("the spa needs a scene tween '") + id + "'");
  for (const auto& t : scene.tweens)
    if (t.id == "clock_anim" && t.complete_op != "clock_complete")
      report("scene tween 'clock_anim' must call clock_complete when it has run");

  for (const char* n : kSpriteNames)
    if (!sprites.by_name(n)) report(std::string("the spa needs a sprite named '") + n + "'");

  for (const auto& g : kGroups) {
    const eng::Object* group = (spa->*g.ref).get();
    if (!group) {
      report(std::string("Girl_Spa_Script.") + g.field + " is not set");
      continue;
    }
    int pieces = 0;
    for (auto& piece : group->children()) {
      if (piece->tag != g.tag) continue;
      ++pieces;
      if (piece->child_count() == 0) report("piece '" + piece->name + "' needs a first child (its look)");
    }
    if (pieces < g.needed)
      report("'" + group->name + "' holds " + std::to_string(pieces) + " pieces tagged \"" + g.tag + "\"; its step needs " +
             std::to_string(g.needed));
  }
  return problems;
}

namespace {
// The validator runs the spa's content rules over every scene file.
const bool registered = [] {
  eng::register_scene_check(check_spa_scene);
  return true;
}();
}  // namespace

}  // namespace spa
