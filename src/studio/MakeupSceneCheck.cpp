// What the makeup studio's scene must hold for every category to be playable to its end: the
// objects it addresses by name, its panels and item buttons, enough pieces in each group, and
// sprite lists that fit each other and the icons.
#include "core/NextPlacement.h"
#include "studio/MakeupSceneCheck.h"

#include <set>
#include <string>
#include <vector>

#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"
#include "platform/ui/ui_button.h"
#include "studio/Free_Makeup_Script.h"
#include "figure/ItemIdentity.h"
#include "figure/MakeupTools.h"
#include "figure/VideoLock.h"

namespace {
using S = Free_Makeup_Script;
}  // namespace

// Gathers every problem it can find instead of stopping at the first, so one run shows all that a
// scene lacks. The sprite manifest is not used.
std::vector<std::string> studio::check_makeup_scene(const eng::SceneLoadResult& scene, const std::string& label,
                                            const eng::SpriteManifest&) {
  std::vector<std::string> problems;
  const S* studio = nullptr;
  std::set<std::string, std::less<>> names;
  // A single walk collects all object names and the first studio script met; the name checks below
  // need the complete set.
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      names.insert(o.name);
      if (!studio) studio = o.get<S>();
    });
  if (!studio) return problems;
  auto report = [&](const std::string& what) { problems.push_back(label + ": " + what); };

  for (const std::string& n : S::scene_names())
    if (!names.count(n)) report("the makeup studio needs an object named '" + n + "'");
  if (!studio->main_panel) report("Free_Makeup_Script.main_panel is not set");

  // Goes through the same table the studio plays from, so a category added there is checked here
  // as well.
  for (const S::Category* c : S::categories()) {
    const MakeupCategory& look = *c->look;
    const std::string field(look.panel_field);
    const std::vector<eng::SpriteRef>& list = studio->*c->sprites;
    if (list.empty()) report("Free_Makeup_Script." + std::string(look.list_field) + " holds no sprites");
    const eng::Object* panel = (studio->*c->panel).get();
    // An unset panel also gives null items, so the panel is tested first to report the real cause.
    const eng::Object* items = panel ? panel->child(0) : nullptr;
    if (!panel) {
      report("Free_Makeup_Script." + field + " is not set");
    } else if (!items || items->child_count() == 0) {
      report("'" + panel->name + "' needs its item buttons under its first child");
    } else {
      for (auto& item : items->children()) {
        const auto* button = item->get<eng::UIButton>();
        const std::string icon = ItemIdentity::icon_of(item.get());
        const std::string where = "item '" + item->name + "' of '" + panel->name + "'";
        // Without the right button there is no locked state to read, so the item's other checks
        // are skipped.
        if (!button || button->op != look.item_op) {
          report(where + " needs a UI button bound to " + std::string(look.item_op));
          continue;
        }
        // Builds the sprite name just as choose() does, from kind and icon. The empty callback is
        // there because only the number of matches matters.
        if (icon.empty()) report(where + " shows no icon sprite");
        else if (ItemIdentity::for_each_named(list, ItemIdentity::face_sprite(look.kind, icon), [](std::size_t, eng::SpriteRef) {}) == 0)
          report(where + ": no sprite of Free_Makeup_Script." + std::string(look.list_field) + " is named '" +
                 ItemIdentity::face_sprite(look.kind, icon) + "'");
        // An item that can be pressed from the start needs no overlay.
        if (button->interactable) continue;
        // A locked item: its overlay is its first child, a button asking for the video.
        const eng::Object* overlay = item->child(VideoLock::kMakeupOverlay);
        const auto* lock = overlay ? overlay->get<eng::UIButton>() : nullptr;
        if (!lock || lock->op != c->request_op)
          report(where + " starts locked but its first child is no lock overlay bound to " + std::string(c->request_op));
      }
    }
    // Categories without a tool have no piece group to check.
    if (!c->tool) continue;
    const S::Tool& t = *c->tool;
    const eng::Object* group = (studio->*t.group).get();
    // The result is empty when the group has enough pieces, and otherwise holds the message to
    // report.
    if (!group) report("Free_Makeup_Script." + std::string(t.applicator->group_field) + " is not set");
    else if (auto short_of = MakeupTools::short_of_pieces(*group, *t.applicator)) report(*short_of);
  }
  // Every face layer is drawn on the girl's whole canvas, so it lines up at any framing of her.
  const eng::SpriteDef* face = nullptr;
  // If several objects are called "Girl_Face", the last one with a sprite component decides.
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      if (o.name == "Girl_Face")
        if (auto* sp = o.get<eng::Sprite>()) face = sp->sprite;
    });
  if (!face) {
    report("the makeup studio needs the girl's face, an object 'Girl_Face' with its sprite");
  } else {
    // Size and pivot must equal the face's exactly. The trimmed area is not compared, so a layer
    // may cover just a small part of the canvas. Empty list entries are passed over.
    for (const S::Category* c : S::categories())
      for (eng::SpriteRef sp : studio->*c->sprites)
        if (sp && (sp->width != face->width || sp->height != face->height || sp->pivot_x != face->pivot_x ||
                   sp->pivot_y != face->pivot_y))
          report("face layer '" + sp->id + "' is not drawn on the girl's canvas (" + std::to_string(face->width) + " x " +
                 std::to_string(face->height) + ", the pivot of '" + face->id + "')");
  }
  // Looks pair with lipsticks by index: with 12 lipsticks and 10 looks, the lipsticks at 10 and 11
  // would have none. Extra looks are accepted.
  if (studio->lipstick_object.size() < studio->lipstick.size())
    report("Free_Makeup_Script.lipstick_object holds " + std::to_string(studio->lipstick_object.size()) +
           " looks for " + std::to_string(studio->lipstick.size()) + " lipsticks: each lipstick needs the tool's look at its index");
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      // Applies to every object of that name, wherever it stands in the scene.
      if (o.name == "Lipstick" && o.child_count() == 0) report("'Lipstick' needs a first child that takes the tool's look");
    });
  // These messages are added as they come, not through report(), because the label is handed to
  // the placement check itself.
  for (auto& p : NextPlacement::check(scene, label, Free_Makeup_Script::kNextShown)) problems.push_back(p);
  return problems;
}

namespace {
// The constant exists for its initialiser, which registers the check during static initialisation,
// so no other code has to call it by name.
const bool registered = [] {
  eng::register_scene_check(studio::check_makeup_scene);
  return true;
}();

}  // namespace
