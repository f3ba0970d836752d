// What the dress-up scenes must hold: every object the controllers address by name, sprite lists
// without repeated names (a press toggles every sprite of the pressed name, so a repeated one would
// go on and off at once), position lists as long as their sprite lists, the boy's shoes named by
// their place, and lock overlays where the locks expect them. The photo scene's rules are the
// photo's own (photo/PhotoSceneCheck.cpp).
#include <set>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "core/NextPlacement.h"
#include "core/BannerClear.h"
#include "core/SoundCues.h"
#include "figure/FramingCheck.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"
#include "platform/ui/ui_button.h"
#include "figure/ItemIdentity.h"
#include "figure/VideoLock.h"
#include "studio/Free_Boy_Dressup_Script.h"
#include "studio/Free_Dressup_Script.h"
#include "figure/Wardrobe.h"
#include "studio/DressupNames.h"

namespace {

using Problems = std::vector<std::string>;
using Sprites = std::vector<eng::SpriteRef>;
using Points = std::vector<eng::Vec2>;

struct Scan {
  // The transparent comparator lets a string_view be looked up without building a std::string.
  std::set<std::string, std::less<>> names;
  const Free_Dressup_Script* girl = nullptr;
  const Free_Boy_Dressup_Script* boy = nullptr;
};

// Collects everything the rules need in one walk. If a script occurs more than once the first one
// is kept. The pointers lead into the scene's own objects, so a Scan must not outlive the scene it
// was made from.
Scan scan(const eng::SceneLoadResult& scene) {
  Scan s;
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      s.names.insert(o.name);
      if (!s.girl) s.girl = o.get<Free_Dressup_Script>();
      if (!s.boy) s.boy = o.get<Free_Boy_Dressup_Script>();
    });
  return s;
}

// Every name of `objects` and the button and win cues.
void needs(const Scan& s, std::span<const std::string_view> objects, const std::string& who, Problems& out) {
  auto need = [&](std::string_view n) {
    if (!s.names.count(n)) out.push_back(who + " needs an object named '" + std::string(n) + "'");
  };
  for (std::string_view n : objects) need(n);
  for (const std::string& cue : SoundCues::variant_names()) need(cue);
}

// Turns each repeated name into a problem line; `field` is only the text by which the message
// refers to the list.
void list_rules(const Sprites& list, std::string_view field, Problems& out) {
  for (auto& p : Wardrobe::duplicate_names(list, field)) out.push_back(p);
}

// Reports where a position list falls short of its sprite list. Both are read by the same index
// when an item is put on, so sprite j needs position j.
void aligned(const Sprites& list, std::string_view list_field, const Points& pos, std::string_view pos_field,
             Problems& out) {
  for (auto& p : Wardrobe::short_positions(list, list_field, pos, pos_field)) out.push_back(p);
}

// Item buttons are the panel's direct children and show their icon themselves; a locked one has its
// lock overlay as its second child.
void panel_rules(const eng::Object* panel, std::string_view panel_field, Problems& out) {
  const std::string field(panel_field);
  if (!panel) {
    // There are no children to look at without a panel, so this is the only line such a field
    // yields.
    out.push_back(std::string(field) + " is not set");
    return;
  }
  for (auto& item : panel->children()) {
    auto* button = item->get<eng::UIButton>();
    // The null test comes first, and the `continue` below also protects the later read of
    // button->interactable. An item failing here gets one line and its lock is not examined.
    if (!button || ItemIdentity::icon_of(item.get()).empty()) {
      out.push_back("item '" + item->name + "' of " + field + " needs a UI button showing its icon");
      continue;
    }
    eng::Object* overlay = item->child(VideoLock::kDressupOverlay);
    // A button that is not interactable is what marks an item as locked. The reverse is no
    // problem: an interactable item may carry an overlay.
    if (!button->interactable && !overlay)
      out.push_back("locked item '" + item->name + "' of " + field + " has no lock overlay as its second child");
    if (overlay) {
      // The overlay is tested whether or not the item is locked, since it needs the right op
      // wherever it exists.
      auto* ob = overlay->get<eng::UIButton>();
      if (!ob || ob->op != "ShowRewardedVideo")
        out.push_back("lock overlay '" + overlay->name + "' of " + field + " must be a UI button calling ShowRewardedVideo");
    }
  }
}

// Works from tables of member pointers, so one loop applies the same rule to each list or panel.
// Adding a wearable means extending both `wearables` and `positions`.
Problems girl_rules(const Free_Dressup_Script& g) {
  Problems out;
  using G = Free_Dressup_Script;
  const std::pair<const WearCategory*, const Sprites G::*> wearables[] = {{&Wardrobe::kHair, &G::hair_array},
      {&Wardrobe::kDress, &G::long_dress_array}, {&Wardrobe::kShoes, &G::shoes_array}, {&Wardrobe::kGlasses, &G::glasses_array}};
  for (auto [c, list] : wearables) list_rules(g.*list, c->list_field, out);
  // The makeup lists have no WearCategory to take a field name from, so they share one text in the
  // messages.
  for (auto* l : {&g.eyebrow_array, &g.lens_array, &g.lips_array, &g.blushon_array, &g.eyelash_array, &g.eyeshade_array})
    list_rules(*l, "a makeup list", out);
  // Must keep the order of `wearables`, because the loop pairs them by index: i = 1 holds
  // long_dress_array against dress_pos.
  const Points G::* const positions[] = {&G::hair_pos, &G::dress_pos, &G::shoes_pos, &G::glasses_pos};
  for (std::size_t i = 0; i < std::size(wearables); ++i) {
    auto [c, list] = wearables[i];
    aligned(g.*list, c->list_field, g.*positions[i], c->positions_field, out);
  }
  namespace N = DressupNames;
  // Five panels stand against four wearable lists: the long and short dress panels are separate
  // fields, while long_dress_array is the only dress list checked above.
  const std::pair<const eng::Ref<eng::Object> G::*, std::string_view> panels[] = {{&G::hair_panel, N::hair_panel},
      {&G::long_dress_panel, N::long_dress_panel}, {&G::short_dress_panel, N::short_dress_panel},
      {&G::shoes_panel, N::shoes_panel}, {&G::glasses_panel, N::glasses_panel}};
  for (auto [panel, field] : panels) panel_rules((g.*panel).get(), field, out);
  return out;
}

// Field names are built from the category name as the script's registration builds them: "coat"
// gives coat_array and coat_panel. Messages therefore show the names used in the scene.
Problems boy_rules(const Free_Boy_Dressup_Script& b) {
  Problems out;
  for (const auto& c : Free_Boy_Dressup_Script::categories()) {
    std::string list = std::string(c.name) + "_array", panel = std::string(c.name) + "_panel";
    list_rules(b.*c.list, list, out);
    panel_rules((b.*c.panel).get(), panel, out);
    // Categories with null positions keep their layer where the scene put it, so there is nothing
    // to align.
    if (c.positions) aligned(b.*c.list, list, b.*c.positions, std::string(c.name) + "_pos", out);
  }
  for (std::size_t j = 0; j < b.shoes_array.size(); ++j) {
    const eng::SpriteDef* s = b.shoes_array[j];
    // An empty icon leaves just the part that depends on the place, which the sprite's name must
    // end in.
    std::string suffix = ItemIdentity::boy_shoe_sprite("", j);
    // The size test demands at least one character before the suffix and keeps the subtraction
    // from wrapping below zero. With a two-character suffix, a two-character name is reported
    // without being compared. Null entries are skipped.
    if (s && (s->name.size() <= suffix.size() || s->name.compare(s->name.size() - suffix.size(), suffix.size(), suffix) != 0))
      out.push_back("shoes_array[" + std::to_string(j) + "] is named '" + s->name + "'; its place in the list needs the name to end in '" +
                    suffix + "'");
  }
  return out;
}

using framing_check::Framed;
using framing_check::Wearable;
using framing_check::framed_rules;

// The number closing each wearable is an index into `framings`: hair uses 3 ("hair"), glasses 0
// ("head"), the dress 1 ("whole") and shoes 2 ("feet"). Reordering the framings means renumbering
// the wearables.
void girl_framings(const eng::SceneLoadResult& scene, const Free_Dressup_Script& g, Problems& out) {
  using G = Free_Dressup_Script;
  const std::vector<Framed> framings = {{"head", G::kHead.pos, G::kHead.scale}, {"whole", G::kWhole.pos, G::kWhole.scale},
                                        {"feet", G::kFeet.pos, G::kFeet.scale}, {"hair", G::kHair.pos, G::kHair.scale}};
  using namespace Wardrobe;
  framed_rules(scene, DressupNames::Girl.data(), framings,
               {{kHair.layer.data(), &g.hair_array, &g.hair_pos, 3}, {kGlasses.layer.data(), &g.glasses_array, &g.glasses_pos, 0},
                {kDress.layer.data(), &g.long_dress_array, &g.dress_pos, 1}, {kShoes.layer.data(), &g.shoes_array, &g.shoes_pos, 2}},
               kShoes.layer.data(), g.shoes_array, out);
}

// Derives the framings from the category table instead of listing them, merging categories that
// share one. The nine rows give three: coat, shirt, tie and bow at index 0, pent and shoes at 1,
// glasses, hair and eye_brow at 2.
void boy_framings(const eng::SceneLoadResult& scene, const Free_Boy_Dressup_Script& b, Problems& out) {
  std::vector<Framed> framings;
  std::vector<Wearable> items;
  std::string_view shoes_layer;
  for (const auto& c : Free_Boy_Dressup_Script::categories()) {
    int at = -1;
    // Exact float comparison works here because categories that share a framing copy it from the
    // same constant.
    for (std::size_t i = 0; i < framings.size(); ++i)
      if (framings[i].pos == c.framing.pos && framings[i].scale == c.framing.scale) at = static_cast<int>(i);
    if (at < 0) {
      at = static_cast<int>(framings.size());
      framings.push_back({std::string(c.name), c.framing.pos, c.framing.scale});
    } else {
      framings[static_cast<std::size_t>(at)].name += " and " + std::string(c.name);  // "pent and shoes"
    }
    // Layer names in the table are string literals, so data() yields terminated text.
    items.push_back({c.layer.data(), &(b.*c.list), c.positions ? &(b.*c.positions) : nullptr, at});
    // The shoes are recognised by their list member, which holds even if the category is renamed
    // or moved.
    if (c.list == &Free_Boy_Dressup_Script::shoes_array) shoes_layer = c.layer;
  }
  framed_rules(scene, DressupNames::Boy.data(), framings, items, shoes_layer.data(), b.shoes_array, out);
}

// The girl's and the boy's rules run independently, each only if its script is in the scene.
// Scenes with neither produce no problems.
std::vector<std::string> check(const eng::SceneLoadResult& scene, const std::string& label, const eng::SpriteManifest&) {
  Problems out;
  Scan s = scan(scene);
  if (s.girl) {
    std::vector<std::string_view> objects(DressupNames::kGirlObjects.begin(), DressupNames::kGirlObjects.end());
    // Wardrobe layers are not part of kGirlObjects, so they are added here to be required as well.
    for (const WearCategory* c : {&Wardrobe::kHair, &Wardrobe::kDress, &Wardrobe::kShoes, &Wardrobe::kGlasses})
      objects.push_back(c->layer);
    needs(s, objects, "the girl's dress-up", out);
    for (auto& p : girl_rules(*s.girl)) out.push_back(p);
    girl_framings(scene, *s.girl, out);
  }
  if (s.boy) {
    std::vector<std::string_view> objects(DressupNames::kBoyObjects.begin(), DressupNames::kBoyObjects.end());
    for (const auto& c : Free_Boy_Dressup_Script::categories()) objects.push_back(c.layer);
    needs(s, objects, "the boy's dress-up", out);
    for (auto& p : boy_rules(*s.boy)) out.push_back(p);
    boy_framings(scene, *s.boy, out);
  }
  // The prefix is added in one pass before the NextPlacement lines are appended, since those are
  // given `label` themselves. With both scripts present, the girl's kNextShown is the position
  // used.
  for (auto& p : out) p = label + ": " + p;
  if (s.girl || s.boy)
    for (auto& p : NextPlacement::check(scene, label, s.girl ? Free_Dressup_Script::kNextShown : Free_Boy_Dressup_Script::kNextShown))
      out.push_back(p);
  return out;
}

// Initialising this static registers the check; its value is not read here.
const bool registered = [] {
  eng::register_scene_check(check);
  return true;
}();

}  // namespace
