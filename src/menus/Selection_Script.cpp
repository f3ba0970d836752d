/*
 * Opens the hub's tiles from saved progress and sends each press to its activity. One table ties a
 * saved key to a tile's objects, invitation tween and handler name; start reads it to decide what
 * to open, and the registration at the end reads it again to bind the handlers. Tile presses share
 * one route through the loading screen, while back loads mode selection directly.
 */
#include "menus/Selection_Script.h"

#include <string>

#include "core/SavedKeys.h"
#include "core/SceneButton.h"
#include "core/SceneCatalogue.h"
#include "core/SceneObjects.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

using eng::wait;

namespace {
constexpr eng::Color kOpen{1, 1, 1, 1};

// A tile's image or caption: a sprite, or a text label where the caption is plain text.
void set_colour(std::string_view name, eng::Color c) {
  // When an object has both a sprite and a label, only the sprite is coloured.
  eng::Object* o = SceneObjects::object(name);
  if (!o) return;
  if (auto* s = o->get<eng::Sprite>()) s->color = c;
  else if (auto* t = o->get<eng::TextLabel>()) t->color = c;
}
}  // namespace

const std::array<Selection_Script::Tile, 4>& Selection_Script::tiles() {
  // Each row's key belongs to the activity before it: finishing the spa opens Makeup, and
  // finishing the boy's dress-up opens Camera. The row order matters, because registration picks
  // handlers by index.
  static const std::array<Tile, 4> table = {{
      {SavedKeys::spa_done, "Makeup", "Makeup_Text", "Makeup_Lock", "makeup_invite", "_makeup"},
      {SavedKeys::girl_makeup_done, "Girl_Dressup", "Girl_Dressup_Text", "Girl_Dressup_Lock", "girl_dressup_invite",
       "_girl_dressup"},
      {SavedKeys::girl_dressup_done, "Boy_Dressup", "Boy_Dressup_Text", "Boy_Dressup_Lock", "boy_dressup_invite",
       "_boy_dressup"},
      {SavedKeys::boy_dressup_done, "Camera", "", "Camera_Lock", "camera_invite", "camera"},
  }};
  return table;
}

void Selection_Script::start() {
  // Each tile answers to its own key only; anything but exactly 1 leaves it as the scene built it.
  for (const Tile& t : tiles())
    if (eng::engine().prefs().get(t.key) == 1) open(t);
}

// Undoes the shut look the scene was authored with, and enables the button. Each part is looked up
// separately, so a missing lock does not keep the tile shut.
void Selection_Script::open(const Tile& t) {
  if (eng::Object* lock = SceneObjects::object(t.lock)) lock->set_active(false);
  set_colour(t.object, kOpen);
  if (!t.caption.empty()) set_colour(t.caption, kOpen);
  if (eng::Object* o = SceneObjects::object(t.object))
    if (auto* b = o->get<SceneButton>()) b->set_enabled(true);
  SceneObjects::play_tween(t.invite);
}

// Loading is prepared because it is the scene shown first; the destination is named only after the
// pause.
eng::Routine Selection_Script::route(SceneCatalogue::Scene destination) {
  SceneCatalogue::prepare(SceneCatalogue::Loading);
  co_await wait(kTileWait);
  SceneCatalogue::route_through_loading(destination);
}

eng::Routine Selection_Script::_spa() { return route(SceneCatalogue::Spa); }
eng::Routine Selection_Script::_makeup() { return route(SceneCatalogue::FreeMakeup); }
eng::Routine Selection_Script::_girl_dressup() { return route(SceneCatalogue::FreeDressup); }
eng::Routine Selection_Script::_boy_dressup() { return route(SceneCatalogue::BoyDressup); }
eng::Routine Selection_Script::camera() { return route(SceneCatalogue::Screenshot); }

eng::Routine Selection_Script::back() {
  SceneCatalogue::prepare(SceneCatalogue::ModeSelection);
  co_await wait(kBackWait);
  SceneCatalogue::load_direct(SceneCatalogue::ModeSelection);
}

SALON_REGISTER(Selection_Script) {
  using S = Selection_Script;
  // Rows are paired with methods by position, so moving a row in the table without moving its line
  // here would bind a tile to another activity.
  const auto& tiles = S::tiles();
  t.op(std::string(S::kSpaHandler), &S::_spa)
      .op(std::string(tiles[0].handler), &S::_makeup)
      .op(std::string(tiles[1].handler), &S::_girl_dressup)
      .op(std::string(tiles[2].handler), &S::_boy_dressup)
      .op(std::string(tiles[3].handler), &S::camera)
      .op(std::string(S::kBackHandler), &S::back);
}
