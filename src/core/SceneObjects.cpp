/*
 * Turns names into scene objects and their components, then applies one small action to what was
 * found. The name lookups run afresh on each call and store no pointer here, so nothing found
 * earlier is reused after a scene change. A missing object or component turns an action into a
 * no-op, which spares callers the null checks. Tween ids take another path, straight to the
 * engine's scene tweens.
 */
#include "core/SceneObjects.h"

#include <string>

#include "core/SceneLookup.h"
#include "platform/fx/particles.h"
#include "platform/physics/box_area.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/tween/scene_tweens.h"
#include "platform/tween/tween.h"

namespace SceneObjects {

eng::Object* object(std::string_view name) { return SceneLookup::find(name); }

eng::Sprite* sprite(std::string_view name) {
  eng::Object* o = object(name);
  return o ? o->get<eng::Sprite>() : nullptr;
}

eng::BoxArea* box(eng::Object* o) { return o ? o->get<eng::BoxArea>() : nullptr; }

void play_effect(std::string_view name) {
  if (eng::Object* o = object(name))
    if (auto* fx = o->get<eng::ParticleEffect>()) fx->play();
}

void stop_effect(std::string_view name) {
  if (eng::Object* o = object(name))
    if (auto* fx = o->get<eng::ParticleEffect>()) fx->stop();
}

void play_tween(std::string_view id) { eng::engine().scene_tweens().play(std::string(id)); }
void pause_tween(std::string_view id) { eng::engine().scene_tweens().pause(std::string(id)); }

void show_sprite(std::string_view name, bool on) {
  if (auto* s = sprite(name)) s->set_enabled(on);
}

void set_order(std::string_view name, int order) {
  if (auto* s = sprite(name)) s->order = order;
}

std::optional<float> alpha_of(std::string_view name) {
  // An object that exists but carries no sprite also gives nullopt, so callers can tell absence
  // from an alpha of 0.
  auto* s = sprite(name);
  if (!s) return std::nullopt;
  return s->alpha();
}

void set_sprite_resource(std::string_view object_name, std::string_view sprite_name) {
  auto* s = sprite(object_name);
  if (!s) return;
  // An unknown resource name keeps the sprite already set instead of clearing it.
  if (const eng::SpriteDef* d = eng::engine().sprites().by_name(sprite_name)) s->sprite = d;
}

void move_local(std::string_view name, eng::Vec2 to, double seconds) {
  if (eng::Object* o = object(name)) eng::engine().tweens().move_local(*o, to, seconds);
}

// A rect of zero width or height contains no point, because the two comparisons on that axis
// cannot both hold.
bool strictly_inside(const eng::Rect& r, eng::Vec2 p) { return r.l < p.x && p.x < r.r && r.b < p.y && p.y < r.t; }

bool inside_bounds_of(std::string_view name, eng::Vec2 p) {
  auto* s = sprite(name);
  return s && strictly_inside(s->bounds(), p);
}

}  // namespace SceneObjects
