// What the dress-up and photo scenes must hold: every object the controllers address by name,
// sprite lists without repeated names (a press toggles every sprite of the pressed name, so a
// repeated one would go on and off at once), position lists as long as their sprite lists, six
// backgrounds, the boy's shoes named by their place, and lock overlays where the locks expect them.
#include <set>
#include <string>
#include <vector>

#include "core/BannerClear.h"
#include "photo/ScreenShot_Scene_Script.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"
#include "platform/ui/ui_button.h"
#include "studio/ItemIdentity.h"
#include "studio/VideoLock.h"
#include "studio/Free_Boy_Dressup_Script.h"
#include "studio/Free_Dressup_Script.h"
#include "studio/Wardrobe.h"

namespace {

using Problems = std::vector<std::string>;
using Sprites = std::vector<eng::SpriteRef>;
using Points = std::vector<eng::Vec2>;

const char* const kCues[] = {"Button_Sound1", "Button_Sound2", "Button_Sound3", "Button_Sound4", "Button_Sound5",
                             "Win_Sound1",    "Win_Sound2",    "Win_Sound3",    "Win_Sound4",    "Win_Sound5"};

const char* const kGirlObjects[] = {"Girl", "Hair", "Dress", "Shoes", "Glasses", "Eye_Brow", "Eye_Lens", "Lips", "Blushon",
                                    "EyeLash", "EyeShade", "Next", "Sparkles", "ConfettiExplosionRainbowLooped",
                                    "Dress_Sound", "Laugh_Sound"};
const char* const kBoyObjects[] = {"Boy", "Coat", "Shirt", "Pent", "Glasses", "Hair", "Tie", "Bow", "Eye_Brow", "Shoes",
                                   "Next", "Sparkles", "ConfettiExplosionRainbowLooped"};
const char* const kPhotoObjects[] = {"Girl", "Boy", "Bg", "Hair", "Dress", "Shoes", "Glasses", "Girl_Eye_Lens",
                                     "Girl_EyeShade", "Girl_Eye_Brow", "Girl_EyeLash", "Girl_Lips", "Girl_Blushon",
                                     "Coat", "Pent", "Boy_Shoes", "Tie", "Bow", "Boy_Glasses", "Eye_Brow", "Boy_Hair",
                                     "Shirt"};

struct Scan {
  std::set<std::string, std::less<>> names;
  const Free_Dressup_Script* girl = nullptr;
  const Free_Boy_Dressup_Script* boy = nullptr;
  const ScreenShot_Scene_Script* photo = nullptr;
};

Scan scan(const eng::SceneLoadResult& scene) {
  Scan s;
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      s.names.insert(o.name);
      if (!s.girl) s.girl = o.get<Free_Dressup_Script>();
      if (!s.boy) s.boy = o.get<Free_Boy_Dressup_Script>();
      if (!s.photo) s.photo = o.get<ScreenShot_Scene_Script>();
    });
  return s;
}

void needs(const Scan& s, const char* const* first, const char* const* last, const std::string& who, Problems& out) {
  for (auto p = first; p != last; ++p)
    if (!s.names.count(*p)) out.push_back(who + " needs an object named '" + *p + "'");
  for (const char* c : kCues)
    if (!s.names.count(c)) out.push_back(who + " needs an object named '" + c + "'");
}

void list_rules(const Sprites& list, const char* field, Problems& out) {
  for (auto& p : Wardrobe::duplicate_names(list, field)) out.push_back(p);
}

void aligned(const Sprites& list, const char* list_field, const Points& pos, const char* pos_field, Problems& out) {
  for (auto& p : Wardrobe::short_positions(list, list_field, pos, pos_field)) out.push_back(p);
}

// Item buttons are the panel's direct children and show their icon themselves; a locked one has its
// lock overlay as its second child.
void panel_rules(const eng::Object* panel, const char* field, Problems& out) {
  if (!panel) {
    out.push_back(std::string(field) + " is not set");
    return;
  }
  for (auto& item : panel->children()) {
    auto* button = item->get<eng::UIButton>();
    if (!button || ItemIdentity::icon_of(item.get()).empty()) {
      out.push_back("item '" + item->name + "' of " + field + " needs a UI button showing its icon");
      continue;
    }
    eng::Object* overlay = item->child(VideoLock::kDressupOverlay);
    if (!button->interactable && !overlay)
      out.push_back("locked item '" + item->name + "' of " + field + " has no lock overlay as its second child");
    if (overlay) {
      auto* ob = overlay->get<eng::UIButton>();
      if (!ob || ob->op != "ShowRewardedVideo")
        out.push_back("lock overlay '" + overlay->name + "' of " + field + " must be a UI button calling ShowRewardedVideo");
    }
  }
}

Problems girl_rules(const Free_Dressup_Script& g) {
  Problems out;
  list_rules(g.hair_array, "hair_array", out);
  list_rules(g.long_dress_array, "long_dress_array", out);
  list_rules(g.shoes_array, "shoes_array", out);
  list_rules(g.glasses_array, "glasses_array", out);
  for (auto* l : {&g.eyebrow_array, &g.lens_array, &g.lips_array, &g.blushon_array, &g.eyelash_array, &g.eyeshade_array})
    list_rules(*l, "a makeup list", out);
  aligned(g.hair_array, "hair_array", g.hair_pos, "hair_pos", out);
  aligned(g.long_dress_array, "long_dress_array", g.dress_pos, "dress_pos", out);
  aligned(g.shoes_array, "shoes_array", g.shoes_pos, "shoes_pos", out);
  aligned(g.glasses_array, "glasses_array", g.glasses_pos, "glasses_pos", out);
  panel_rules(g.hair_panel.get(), "hair_panel", out);
  panel_rules(g.long_dress_panel.get(), "long_dress_panel", out);
  panel_rules(g.short_dress_panel.get(), "short_dress_panel", out);
  panel_rules(g.shoes_panel.get(), "shoes_panel", out);
  panel_rules(g.glasses_panel.get(), "glasses_panel", out);
  return out;
}

Problems boy_rules(const Free_Boy_Dressup_Script& b) {
  Problems out;
  for (const auto& c : Free_Boy_Dressup_Script::categories()) {
    std::string list = std::string(c.name) + "_array", panel = std::string(c.name) + "_panel";
    list_rules(b.*c.list, list.c_str(), out);
    panel_rules((b.*c.panel).get(), panel.c_str(), out);
    if (c.positions) {
      std::string pos = std::string(c.name) + "_pos";
      aligned(b.*c.list, list.c_str(), b.*c.positions, pos.c_str(), out);
    }
  }
  for (std::size_t j = 0; j < b.shoes_array.size(); ++j) {
    const eng::SpriteDef* s = b.shoes_array[j];
    std::string suffix = ItemIdentity::boy_shoe_sprite("", j);
    if (s && (s->name.size() <= suffix.size() || s->name.compare(s->name.size() - suffix.size(), suffix.size(), suffix) != 0))
      out.push_back("shoes_array[" + std::to_string(j) + "] is named '" + s->name + "'; its place in the list needs the name to end in '" +
                    suffix + "'");
  }
  return out;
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
  for (auto& [l, n] : lists) list_rules(*l, n, out);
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

// Framed figures: each category's framing shows its items in full, clear of the banner strip, and in
// every framing (and standing as the scene builds them) the characters' shoes, which sit on their
// feet, never lie under the strip.
struct Framed {
  std::string name;
  eng::Vec2 pos;
  float scale;
};
struct Wearable {
  const char* layer;
  const Sprites* list;
  const Points* positions;  // null: the layer stays where the scene put it
  int framing;              // index into the figure's framings
};

eng::Object* descendant(eng::Object& root, std::string_view name) {
  eng::Object* found = nullptr;
  root.walk([&](eng::Object& o) {
    if (!found && o.name == name) found = &o;
  });
  return found;
}

eng::Object* root_named(const eng::SceneLoadResult& scene, std::string_view name) {
  for (auto& r : scene.roots)
    if (eng::Object* o = descendant(*r, name)) return o;
  return nullptr;
}

// One line per layer and framing: the first sprite that fails and how many more do.
struct Failures {
  std::string first, what;
  int more = 0;
  void add(const std::string& sprite, const std::string& why) {
    if (first.empty()) {
      first = sprite;
      what = why;
    } else {
      ++more;
    }
  }
  void report(const std::string& who, Problems& out) const {
    if (first.empty()) return;
    out.push_back(who + " '" + first + "'" + (more ? " (and " + std::to_string(more) + " more)" : "") + what);
  }
};

std::string framing_words(const Framed& f) {
  return f.name == "standing" ? "as the scene stands it" : "in the " + f.name + " framing";
}

void framed_rules(const eng::SceneLoadResult& scene, const char* figure_name, const std::vector<Framed>& framings,
                  const std::vector<Wearable>& items, const char* shoes_layer, const Sprites& shoes, Problems& out) {
  eng::Object* figure = root_named(scene, figure_name);
  if (!figure) return;
  const banner::SceneView view = banner::scene_view(scene);
  std::vector<Framed> all = framings;
  all.push_back({"standing", {figure->local_position().x, figure->local_position().y}, figure->local_scale().x});
  for (const Wearable& w : items) {
    eng::Object* layer = descendant(*figure, w.layer);
    if (!layer) continue;
    const Framed& f = all[static_cast<std::size_t>(w.framing)];
    Failures failed;
    for (std::size_t j = 0; j < w.list->size(); ++j) {
      const eng::SpriteDef* s = (*w.list)[j];
      if (!s) continue;
      std::optional<eng::Vec2> at;
      if (w.positions && j < w.positions->size()) at = (*w.positions)[j];
      if (auto p = banner::hidden(banner::framed(view, *figure, f.pos, f.scale, *layer, *s, at), " " + framing_words(f)))
        failed.add(s->name, *p);
    }
    failed.report(std::string(figure_name) + "'s", out);
  }
  eng::Object* feet = descendant(*figure, shoes_layer);
  auto strip = banner::strip();
  if (!feet || !strip) return;
  for (const Framed& f : all) {
    Failures failed;
    for (const eng::SpriteDef* s : shoes) {
      if (!s) continue;
      eng::Rect r = banner::framed(view, *figure, f.pos, f.scale, *feet, *s);
      if (r.overlaps(banner::kView) && strip->overlaps(r)) failed.add(s->name, " lie under the banner strip " + framing_words(f));
    }
    failed.report(std::string(figure_name) + "'s feet in", out);
  }
}

void girl_framings(const eng::SceneLoadResult& scene, const Free_Dressup_Script& g, Problems& out) {
  using G = Free_Dressup_Script;
  const std::vector<Framed> framings = {{"head", G::kHead.pos, G::kHead.scale}, {"whole", G::kWhole.pos, G::kWhole.scale},
                                        {"feet", G::kFeet.pos, G::kFeet.scale}, {"hair", G::kHair.pos, G::kHair.scale}};
  framed_rules(scene, "Girl", framings,
               {{"Hair", &g.hair_array, &g.hair_pos, 3}, {"Glasses", &g.glasses_array, &g.glasses_pos, 0},
                {"Dress", &g.long_dress_array, &g.dress_pos, 1}, {"Shoes", &g.shoes_array, &g.shoes_pos, 2}},
               "Shoes", g.shoes_array, out);
}

void boy_framings(const eng::SceneLoadResult& scene, const Free_Boy_Dressup_Script& b, Problems& out) {
  std::vector<Framed> framings;
  std::vector<Wearable> items;
  for (const auto& c : Free_Boy_Dressup_Script::categories()) {
    int at = -1;
    for (std::size_t i = 0; i < framings.size(); ++i)
      if (framings[i].pos == c.framing.pos && framings[i].scale == c.framing.scale) at = static_cast<int>(i);
    if (at < 0) {
      at = static_cast<int>(framings.size());
      framings.push_back({std::string(c.name), c.framing.pos, c.framing.scale});
    } else {
      framings[static_cast<std::size_t>(at)].name += " and " + std::string(c.name);  // "pent and shoes"
    }
    items.push_back({c.layer.data(), &(b.*c.list), c.positions ? &(b.*c.positions) : nullptr, at});
  }
  framed_rules(scene, "Boy", framings, items, "Shoes", b.shoes_array, out);
}

void photo_framings(const eng::SceneLoadResult& scene, const ScreenShot_Scene_Script& p, Problems& out) {
  using P = ScreenShot_Scene_Script;
  eng::Object* girl = root_named(scene, "Girl");
  eng::Object* boy = root_named(scene, "Boy");
  const float gs = girl ? girl->local_scale().x : 1, bs = boy ? boy->local_scale().x : 1;
  framed_rules(scene, "Girl", {{"left", P::kGirlLeft, gs}, {"right", P::kGirlRight, gs}}, {}, "Shoes", p.shoes_array, out);
  framed_rules(scene, "Boy", {{"right", P::kBoyRight, bs}, {"left", P::kBoyLeft, bs}}, {}, "Boy_Shoes", p.boy_shoes_array, out);
}

std::vector<std::string> check(const eng::SceneLoadResult& scene, const std::string& label, const eng::SpriteManifest&) {
  Problems out;
  Scan s = scan(scene);
  if (s.girl) {
    needs(s, std::begin(kGirlObjects), std::end(kGirlObjects), "the girl's dress-up", out);
    for (auto& p : girl_rules(*s.girl)) out.push_back(p);
    girl_framings(scene, *s.girl, out);
  }
  if (s.boy) {
    needs(s, std::begin(kBoyObjects), std::end(kBoyObjects), "the boy's dress-up", out);
    for (auto& p : boy_rules(*s.boy)) out.push_back(p);
    boy_framings(scene, *s.boy, out);
  }
  if (s.photo) {
    needs(s, std::begin(kPhotoObjects), std::end(kPhotoObjects), "the photo scene", out);
    if (!s.names.count("Shutter_Sound")) out.push_back("the photo scene needs an object named 'Shutter_Sound'");
    for (auto& p : photo_rules(*s.photo)) out.push_back(p);
    photo_framings(scene, *s.photo, out);
  }
  for (auto& p : out) p = label + ": " + p;
  return out;
}

const bool registered = [] {
  eng::register_scene_check(check);
  return true;
}();

}  // namespace
