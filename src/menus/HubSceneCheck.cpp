/*
 * Checks the scenes that hold the tile hub, the store or a timed popup. The scene is first
 * flattened into one list of objects, and each part then looks up names, components and button
 * bindings in that list. A part runs only when its controller is present, so other scenes pass
 * without a report. The expected names, handlers and positions come from the controllers' own
 * constants, which keeps check and behaviour in step. Findings go through one report callback that
 * adds the scene's label.
 */
#include "menus/HubSceneCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "core/SceneButton.h"
#include "core/SceneCatalogue.h"
#include "menus/Rate_Script.h"
#include "menus/Remove_Ads_Script.h"
#include "menus/Selection_Script.h"
#include "menus/Store_Script.h"
#include "platform/audio/audio_source.h"
#include "platform/fx/particles.h"
#include "platform/physics/box_area.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"
#include "platform/ui/ui_button.h"

namespace menus {

namespace {

// Scenes where the player drags tools: a popup there would slide in under a held tool.
constexpr std::array<int, 3> kDragScenes = {SceneCatalogue::Spa, SceneCatalogue::FreeMakeup,
                                            SceneCatalogue::LevelMakeup};
// Left, bottom, right and top of a 1280 by 720 view centred on the origin.
constexpr eng::Rect kView{-640, -360, 640, 360};  // canvas units
constexpr float kRestSlack = 0.5f;

// A flat view of the loaded scene. The pointers are borrowed, so it must not outlive the scene
// result it was filled from.
struct Scene {
  std::vector<eng::Object*> all;
  // With duplicate names the first object in walking order is returned; null means there is none.
  eng::Object* find(std::string_view name) const {
    for (eng::Object* o : all)
      if (o->name == name) return o;
    return nullptr;
  }
  // Finds the first object that carries the component, so a second hub or store in the same scene
  // would not be looked at.
  template <class T> eng::Object* holder() const {
    for (eng::Object* o : all)
      if (o->get<T>()) return o;
    return nullptr;
  }
};

// A scene button can act on press or on release, and either binding counts.
bool calls(const SceneButton& b, std::string_view op) { return b.ActionUp == op || b.ActionDown == op; }

// The buttons (scene or UI) under which `op` is called on `target`.
std::vector<eng::Object*> bound_to(const Scene& s, const eng::Object* target, std::string_view op) {
  // The target is compared by identity, so a button that calls the same handler on another object
  // is not listed.
  std::vector<eng::Object*> out;
  for (eng::Object* o : s.all) {
    if (auto* b = o->get<SceneButton>(); b && b->targetObject.get() == target && calls(*b, op)) out.push_back(o);
    if (auto* u = o->get<eng::UIButton>(); u && u->target.get() == target && u->op == op) out.push_back(o);
  }
  return out;
}

// White at full opacity stands for an untinted image. One channel below 1, alpha included, already
// counts as tinted.
bool is_white(const eng::Color& c) { return c.r >= 1 && c.g >= 1 && c.b >= 1 && c.a >= 1; }

std::string named(std::string_view s) {
  std::string out(1, '\'');
  out.append(s);
  out += '\'';
  return out;
}

// Checks that the hub starts in its shut state: apart from the spa, the tiles must be disabled,
// tinted and locked, because the controller only opens them.
void check_hub(const Scene& s, const eng::Object& hub, const std::vector<eng::SceneTweenDef>& tweens,
               const std::function<void(const std::string&)>& report) {
  auto has_tween = [&](std::string_view id) {
    return std::any_of(tweens.begin(), tweens.end(), [&](const auto& t) { return t.id == id; });
  };
  // Returns the tile's button, or null after reporting what is wrong with it. A missing image is
  // reported too but still returns the button, so the caller can go on with its other tests.
  auto tile_button = [&](std::string_view name, std::string_view handler) -> SceneButton* {
    eng::Object* o = s.find(name);
    if (!o) {
      report("the hub needs a tile named " + named(name));
      return nullptr;
    }
    auto* b = o->get<SceneButton>();
    if (!b || b->targetObject.get() != &hub || !calls(*b, handler)) {
      report("tile " + named(name) + " needs a scene button that calls " + std::string(handler) + " on " + named(hub.name));
      return nullptr;
    }
    if (!o->get<eng::Sprite>()) report("tile " + named(name) + " needs its image");
    return b;
  };

  // The spa is handled apart from the other tiles because the rule is reversed: its button must
  // start enabled, and it has no lock or tint to test.
  if (SceneButton* spa = tile_button(Selection_Script::kSpaTile, Selection_Script::kSpaHandler); spa && !spa->enabled())
    report("the spa tile is always open: its button must start enabled");
  if (!has_tween(Selection_Script::kSpaInvite)) report("the hub needs a scene tween " + named(Selection_Script::kSpaInvite));

  for (const auto& t : Selection_Script::tiles()) {
    SceneButton* b = tile_button(t.object, t.handler);
    if (!b) continue;
    // The hub only ever opens tiles: a tile authored open could never be shut.
    if (b->enabled()) report("tile " + named(t.object) + " must start shut (its button disabled)");
    // The lookup cannot be null here, since tile_button has already found an object of this name.
    if (auto* img = s.find(t.object)->get<eng::Sprite>(); img && is_white(img->color))
      report("tile " + named(t.object) + " must start tinted to look shut");
    // An empty caption name means the tile has none. A caption may be an image or a text label; if
    // it has both, the image's colour decides.
    if (!t.caption.empty()) {
      eng::Object* cap = s.find(t.caption);
      auto* img = cap ? cap->get<eng::Sprite>() : nullptr;
      auto* txt = cap ? cap->get<eng::TextLabel>() : nullptr;
      if (!img && !txt) report("the hub needs a caption named " + named(t.caption));
      else if ((img && is_white(img->color)) || (!img && is_white(txt->color)))
        report("caption " + named(t.caption) + " must start tinted like its tile");
    }
    eng::Object* lock = s.find(t.lock);
    if (!lock) report("the hub needs a lock image named " + named(t.lock));
    else if (!lock->active_self()) report("lock " + named(t.lock) + " must start shown");
    if (!has_tween(t.invite)) report("the hub needs a scene tween " + named(t.invite));
  }
  if (bound_to(s, &hub, Selection_Script::kBackHandler).empty())
    report("the hub needs a button that calls back on " + named(hub.name));
}

// Keeps the digits and drops everything else, so "1,500 coins" becomes "1500". Digits of separate
// numbers run together: "2 x 500" becomes "2500".
std::string digits_of(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

// Tests that each store handler can be reached by a button, that each purchase has its particle
// effect, and that coin items state what they grant.
void check_store(const Scene& s, const eng::Object& store, const std::function<void(const std::string&)>& report) {
  for (std::string_view op : Store_Script::kHandlers)
    if (bound_to(s, &store, op).empty()) report("the store needs a button that calls " + std::string(op));
  // The two purchases that are not coin items are listed by hand; the effects of the coin items
  // are added from their table.
  std::vector<std::string_view> bursts = {Store_Script::kRemoveAdsEffect, Store_Script::kAllLevelsEffect};
  for (const auto& item : Store_Script::kCoinItems) bursts.push_back(item.effect);
  for (std::string_view burst : bursts) {
    eng::Object* o = s.find(burst);
    if (!o || !o->get<eng::ParticleEffect>()) report("the store needs an effect named " + named(burst));
  }
  for (const auto& item : Store_Script::kCoinItems) {
    const std::string amount = std::to_string(item.amount);
    // Every button bound to the item is tested, each needing a label of its own. An item without
    // buttons passes this loop silently and is covered by the handler test above if its handler is
    // in that list.
    for (eng::Object* b : bound_to(s, &store, item.handler)) {
      bool labelled = false;
      // The whole label must reduce to the amount, so for 500 coins "+500" passes and "500 + 50"
      // does not.
      b->walk([&](eng::Object& o) {
        if (auto* t = o.get<eng::TextLabel>(); t && digits_of(t->text) == amount) labelled = true;
      });
      if (!labelled) report("store item " + named(b->name) + " grants " + amount + " coins: it needs a label saying so");
    }
  }
}

// Ties a popup's component type name to its placement and handler names. The references point at
// the popup class's constants, so nothing is copied.
struct PopupRule {
  std::string_view type;
  const TimedPopup::Offer& offer;
  const TimedPopup::Buttons& buttons;
};
const PopupRule kPopups[] = {
    {"Rate_Script", Rate_Script::kOffer, Rate_Script::kButtons},
    {"Remove_Ads_Script", Remove_Ads_Script::kOffer, Remove_Ads_Script::kButtons},
};
// Sounds that a scene with a timed popup must hold itself, each on an object with an audio source.
constexpr std::array<std::string_view, 4> kPopupCues = {"PopUp_Sound", "PopUp_Back_Sound", "Button_Sound1",
                                                        "Button_Sound2"};

// Edges that touch count as inside. The order of the arguments matters: reach is tested as button
// within view, covering as view within button.
bool inside(const eng::Rect& outer, const eng::Rect& r) {
  return r.l >= outer.l && r.r <= outer.r && r.b >= outer.b && r.t <= outer.t;
}

// Judges a popup by where it will be, not where it is authored: button rectangles are moved by the
// distance of the slide before they are compared with the view.
void check_popup(const Scene& s, const eng::Object& popup, const PopupRule& rule, int index,
                 const std::function<void(const std::string&)>& report) {
  const std::string who = std::string(rule.type) + " on " + named(popup.name);
  if (std::find(kDragScenes.begin(), kDragScenes.end(), index) != kDragScenes.end())
    report(who + ": no popup on a scene where the player drags tools");
  // Without a canvas the rectangles below have no meaning, so the remaining tests are dropped
  // after this one report.
  if (!eng::canvas_matrix(popup)) {
    report(who + ": the popup must be under a canvas");
    return;
  }
  const eng::Vec3 at = popup.local_position();
  const eng::Vec2 rest = rule.offer.rest, shown = rule.offer.shown;
  if (std::fabs(at.x - rest.x) > kRestSlack || std::fabs(at.y - rest.y) > kRestSlack)
    report(who + ": it must rest where it goes back to, (" + std::to_string(rest.x) + ", " + std::to_string(rest.y) + ")");
  // Where a rectangle of the popup is once it has slid in.
  const eng::Vec2 shift{shown.x - at.x, shown.y - at.y};
  // For a popup authored at (0, 800) and shown at (0, 0) the shift is (0, -800), so a button
  // spanning 750 to 850 in height is judged at -50 to 50.
  auto when_shown = [&](eng::Rect r) { return eng::Rect{r.l + shift.x, r.b + shift.y, r.r + shift.x, r.t + shift.y}; };

  for (std::string_view op : {rule.buttons.take, rule.buttons.decline}) {
    // Both answers must be reachable, since a popup with only one of them bound would leave the
    // player without the other choice.
    auto bs = bound_to(s, &popup, op);
    if (bs.empty()) report(who + ": it needs a UI button that calls " + std::string(op));
    for (eng::Object* b : bs)
      if (auto* u = b->get<eng::UIButton>())
        if (auto r = u->canvas_rect(); r && !inside(kView, when_shown(*r)))
          report(who + ": button " + named(b->name) + " is out of reach once the popup is shown");
  }
  // One button under the popup must span the whole view once shown. Several smaller ones that
  // cover it together do not count, because each rectangle is tested alone.
  bool covered = false;
  const_cast<eng::Object&>(popup).walk([&](eng::Object& o) {
    if (auto* u = o.get<eng::UIButton>())
      if (auto r = u->canvas_rect(); r && inside(when_shown(*r), kView)) covered = true;
  });
  if (!covered) report(who + ": it needs a UI button that covers the whole view while shown, so nothing under it takes a press");
  for (std::string_view cue : kPopupCues) {
    eng::Object* o = s.find(cue);
    if (!o || !o->get<eng::AudioSource>()) report(who + ": the scene needs the sound cue " + named(cue));
  }
}

}  // namespace

// Entry point of the check. An empty result means no problem was found, which is also the answer
// for a scene with neither hub, store nor popup.
std::vector<std::string> check_hub_scene(const eng::SceneLoadResult& scene, const std::string& label,
                                         const eng::SpriteManifest&) {
  std::vector<std::string> problems;
  auto report = [&](const std::string& what) { problems.push_back(label + ": " + what); };
  Scene s;
  // Filled once, before any test runs, because all lookups by name, component or binding go
  // through this list.
  for (auto& root : scene.roots) root->walk([&](eng::Object& o) { s.all.push_back(&o); });

  if (eng::Object* hub = s.holder<Selection_Script>()) {
    check_hub(s, *hub, scene.tweens, report);
  }
  if (eng::Object* store = s.holder<Store_Script>()) {
    check_store(s, *store, report);
  }

  // Counts popup components rather than objects, so one object carrying both types is counted
  // twice and reported as two.
  int popups = 0;
  for (eng::Object* o : s.all)
    for (const PopupRule& rule : kPopups)
      if (o->get_component(rule.type)) {
        ++popups;
        check_popup(s, *o, rule, scene.index, report);
      }
  // Their timers would stack: one could slide in over the other.
  if (popups > 1) report("one timed popup to a scene, not " + std::to_string(popups));
  return problems;
}

namespace {
// Registers the check as a side effect of initialising a constant, so no other code has to call it
// by name.
const bool registered = [] {
  eng::register_scene_check(check_hub_scene);
  return true;
}();
}  // namespace

}  // namespace menus
