/*
 * Checks a loaded match scene against what the make-up and dress-up scripts need, and works out
 * which target looks a player can reach in it. Both jobs read the scripts' own offers, so the
 * panels, handlers and sprite lists tested are the ones the stages play with. Problems are
 * collected as text and returned together, so one fault does not hide the next. The check
 * registers itself at static initialisation.
 */
#include "core/NextPlacement.h"
#include "match/MatchSceneCheck.h"

#include <string_view>

#include "core/PopupSlide.h"
#include "core/SoundCues.h"
#include "figure/ApplicatorDrag.h"
#include "figure/Celebrate.h"
#include "figure/MakeupTools.h"
#include "figure/Wardrobe.h"
#include "match/MatchNames.h"
#include "match/Match_Dressup_Script.h"
#include "match/Match_Makeup_Script.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"
#include "platform/ui/ui_button.h"
#include "figure/ItemIdentity.h"

namespace match {

namespace M = MatchObjects;

namespace {

// Returns the first component of the type in walking order, or null. The pointer belongs to the
// scene and is good only while the scene result lives.
template <class C>
const C* find_component(const eng::SceneLoadResult& scene) {
  const C* found = nullptr;
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      // The walk is not stopped after a hit, so this test keeps a later object from replacing the
      // first one.
      if (!found) found = o.get<C>();
    });
  return found;
}

// Objects that share a name collapse into one entry, so this answers whether a name exists, not
// how often. The transparent comparison lets a string_view be looked up without building a string.
std::set<std::string, std::less<>> names_of(const eng::SceneLoadResult& scene) {
  std::set<std::string, std::less<>> names;
  for (auto& root : scene.roots) root->walk([&](eng::Object& o) { names.insert(o.name); });
  return names;
}

// Null entries in the list are skipped, and the name must match exactly.
bool in_list(const std::vector<eng::SpriteRef>& list, std::string_view name) {
  for (eng::SpriteRef s : list)
    if (s && s->name == name) return true;
  return false;
}

// The icons of the item buttons under `panel` that call `op`.
std::vector<std::string> icons(const eng::Object* panel, std::string_view op) {
  std::vector<std::string> out;
  if (!panel) return out;
  // The cast is there because walk is called on a non-const object; the callback only reads.
  const_cast<eng::Object*>(panel)->walk([&](eng::Object& o) {
    if (auto* b = o.get<eng::UIButton>(); b && b->op == op) out.push_back(ItemIdentity::icon_of(&o));
  });
  return out;
}

// Reports each repeat beyond the first, so a name held three times gives two reports. Null entries
// do not count as duplicates.
void duplicate_names(const std::vector<eng::SpriteRef>& list, std::string_view field,
                     const std::function<void(const std::string&)>& report) {
  std::set<std::string, std::less<>> seen;
  for (eng::SpriteRef s : list)
    if (s && !seen.insert(s->name).second)
      report("the sprite list " + std::string(field) + " holds '" + s->name + "' twice");
}

}  // namespace

// A value is winnable only if a button offers it and the stage's list has its sprite. With buttons
// for A and B but a sprite for A alone, the field holds just A. Make-up icons are first turned
// into face sprite names, while dress-up icons are compared as they are.
Winnable winnable_targets(const eng::SceneLoadResult& scene) {
  Winnable out;
  // Every field a stage judges is present, so that a field no stage offers a value for shows.
  if (const auto* s = find_component<Match_Makeup_Script>(scene))
    for (const auto& offer : s->offers()) {
      out[std::string(offer.field)];
      for (const std::string& icon : icons(offer.panel, offer.op)) {
        const std::string name = ItemIdentity::face_sprite(offer.kind, icon);
        if (in_list(*offer.sprites, name)) out[std::string(offer.field)].insert(name);
      }
    }
  if (const auto* s = find_component<Match_Dressup_Script>(scene))
    for (const auto& offer : s->offers()) {
      out[std::string(offer.field)];
      for (const std::string& icon : icons(offer.panel, offer.op))
        if (in_list(*offer.sprites, icon)) out[std::string(offer.field)].insert(icon);
    }
  return out;
}

// Gathers every problem of a match scene, each one prefixed with the label. The manifest is part
// of the signature of a registered check and is not used here.
std::vector<std::string> check_match_stage(const eng::SceneLoadResult& scene, const std::string& label,
                                           const eng::SpriteManifest&) {
  std::vector<std::string> problems;
  const auto* makeup = find_component<Match_Makeup_Script>(scene);
  const auto* dressup = find_component<Match_Dressup_Script>(scene);
  // A scene with neither script is not a match stage and yields no problems.
  if (!makeup && !dressup) return problems;
  auto report = [&](const std::string& what) { problems.push_back(label + ": " + what); };
  const auto names = names_of(scene);
  auto need = [&](std::string_view n) {
    if (!names.count(n)) report("the match stage needs an object named '" + std::string(n) + "'");
  };
  for (std::string_view n : M::kStageObjects) need(n);
  for (std::string_view cue : {PopupSlide::kShowSound, PopupSlide::kHideSound}) need(cue);
  for (const std::string& cue : SoundCues::variant_names()) need(cue);
  if (makeup) {
    for (std::string_view n : M::kMakeupObjects) need(n);
    for (std::string_view n : MakeupTools::scene_names()) need(n);
    for (std::string_view cue : {Celebrate::kProudCue, ApplicatorDrag::kDownCue, ApplicatorDrag::kUpCue}) need(cue);
    for (const auto& offer : makeup->offers()) {
      // An unset panel is reported by its field name, and only a set one is searched for items,
      // because the next message needs the panel's path.
      if (!offer.panel) report(std::string("Match_Makeup_Script.") + std::string(offer.panel_field) + " is not set");
      else if (icons(offer.panel, offer.op).empty())
        report("'" + offer.panel->path() + "' offers no item calling " + std::string(offer.op));
      duplicate_names(*offer.sprites, offer.list_field, report);
    }
    // A missing piece group would leave the tool without anything to wipe, and too few pieces
    // would keep its counter below the number needed, so the category could not finish.
    for (const auto& g : makeup->piece_groups()) {
      if (!g.group) report(std::string("Match_Makeup_Script.") + std::string(g.tool->group_field) + " is not set");
      else if (auto short_of = MakeupTools::short_of_pieces(*g.group, *g.tool)) report(*short_of);
    }
    // Ten lipsticks with nine tool looks are reported; spare looks at the end are accepted.
    if (makeup->lipstick_object.size() < makeup->lipstick.size())
      report("Match_Makeup_Script.lipstick_object needs a tool look for every lipstick");
  }
  if (dressup) {
    for (std::string_view n : M::kDressupObjects) need(n);
    for (const WearCategory* c : {&Wardrobe::kHair, &Wardrobe::kShoes, &Wardrobe::kDress, &Wardrobe::kGlasses}) need(c->layer);
    for (const auto& offer : dressup->offers()) {
      if (!offer.panel) report(std::string("Match_Dressup_Script.") + std::string(offer.panel_field) + " is not set");
      else if (icons(offer.panel, offer.op).empty())
        report("'" + offer.panel->path() + "' offers no item calling " + std::string(offer.op));
      duplicate_names(*offer.sprites, offer.list_field, report);
      // A null positions pointer means the category has none to check. Otherwise there must be at
      // least one position for every sprite.
      if (offer.positions && offer.positions->size() < offer.sprites->size())
        report("Match_Dressup_Script: the positions for " + std::string(offer.list_field) + " are fewer than its sprites");
    }
    if (dressup->match_hair_pos.size() < dressup->hair_array.size() ||
        dressup->match_hair_scale.size() < dressup->hair_array.size())
      report("Match_Dressup_Script: match_hair_pos and match_hair_scale need an entry for every hair");
    if (dressup->match_dress_pos.size() < dressup->long_dress_array.size())
      report("Match_Dressup_Script: match_dress_pos needs an entry for every dress");
    if (dressup->bgz.empty()) report("Match_Dressup_Script.bgz holds no background");
  }
  // The place of the Next button differs by stage; the make-up script's value is used whenever
  // that script is in the scene.
  for (auto& p : NextPlacement::check(scene, label, makeup ? Match_Makeup_Script::kNextShown : Match_Dressup_Script::kNextShown))
    problems.push_back(p);
  return problems;
}

namespace {
// The lambda runs once during static initialisation, and the bool exists only to give it something
// to initialise.
const bool registered = [] {
  eng::register_scene_check(check_match_stage);
  return true;
}();
}  // namespace

}  // namespace match
