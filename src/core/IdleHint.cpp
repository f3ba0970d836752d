/*
 * Once no press has come for the idle time, moves a pointing object over the first step the player
 * can do now. At start each step's text is split into conditions and its object names are looked
 * up, which fills the list that later updates walk in authored order. The conditions are tested
 * again on each idle update, so the hint moves on when a step stops being usable. Positions are
 * worked out in canvas units and turned into world units last, for a hint that is not on a canvas.
 */
#include "core/IdleHint.h"

#include <cmath>

#include "core/GameManager.h"
#include "core/SceneButton.h"
#include "platform/input/input.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_button.h"

namespace {

constexpr float kHalfW = 640, kHalfH = 360;  // the canvas's reference view, centred
constexpr float kTapPeriod = 0.8f;           // seconds of one press of the finger
constexpr float kTapDepth = 14;              // canvas units the finger moves in
constexpr float kDragSeconds = 1.4f, kDragRest = 0.5f;

// An object's point in canvas units: its button's centre, its canvas place, or its world position.
bool canvas_point(const eng::Object& o, eng::Vec2& out) {
  if (auto* b = o.get<eng::UIButton>())
    if (auto r = b->canvas_rect()) { out = r->centre(); return true; }
  if (auto m = eng::canvas_matrix(o)) { out = m->apply({0, 0}); return true; }
  eng::Vec3 w = o.world_position();
  out = eng::Input::world_to_canvas({w.x, w.y});
  return true;
}

bool on_screen(eng::Vec2 p) { return std::abs(p.x) < kHalfW && std::abs(p.y) < kHalfH; }

// A UIButton decides alone when both kinds are present; an object with neither passes.
bool takes_presses(const eng::Object& o) {
  if (auto* b = o.get<eng::UIButton>()) return b->interactable;
  if (auto* b = o.get<SceneButton>()) return b->enabled();
  return true;
}

bool carries(const eng::Object& o, const std::string& type) {
  for (const auto& c : o.components())
    if (c->type_name() == type && c->enabled()) return true;
  return false;
}

bool layer_shows(const eng::Object* o) {
  if (!o) return false;
  auto* s = o->get<eng::Sprite>();
  return s && s->enabled() && o->active_in_hierarchy();
}

bool faded_away(const eng::Object* o) {
  if (!layer_shows(o)) return true;
  return o->get<eng::Sprite>()->alpha() <= 0;
}

constexpr std::string_view kAnyPiece = "/*";

// The group's first piece still to do (active), or null.
eng::Object* first_piece(eng::Object* group) {
  if (!group || !group->active_in_hierarchy()) return nullptr;
  for (const auto& piece : group->children())
    if (piece->active_self()) return piece.get();
  return nullptr;
}

}  // namespace

Idle_Hint::Step Idle_Hint::parse(const std::string& text) {
  Step s;
  std::size_t bar = text.find('|');
  std::string head = text.substr(0, bar);
  std::size_t arrow = head.find('>');
  s.target = head.substr(0, arrow);
  if (arrow != std::string::npos) s.to = head.substr(arrow + 1);
  while (bar != std::string::npos) {
    std::size_t next = text.find('|', bar + 1);
    std::string cond = text.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
    if (cond.starts_with("needs=")) s.needs = cond.substr(6);
    if (cond.starts_with("unless=")) s.unless = cond.substr(7);
    if (cond.starts_with("until=")) s.until = cond.substr(6);
    if (cond.starts_with("gone=")) s.gone = cond.substr(5);
    if (cond.starts_with("shows=")) {
      std::string what = cond.substr(6);
      std::size_t colon = what.find(':');
      s.shows = what.substr(0, colon);
      if (colon != std::string::npos) s.shows_sprite = what.substr(colon + 1);
    }
    bar = next;
  }
  return s;
}

// Both points count only when this returns true, since a later test can fail after they have been
// written. Without a destination they are equal.
bool Idle_Hint::usable(const Found& f, eng::Vec2& at, eng::Vec2& to) {
  eng::Object* o = f.target.get();
  if (!o || !o->active_in_hierarchy() || !takes_presses(*o)) return false;
  if (!f.step.needs.empty() && !carries(*o, f.step.needs)) return false;
  // Missing layers count differently: an unfound unless= layer blocks nothing, while an unfound
  // gone= or shows= layer keeps the step out.
  if (layer_shows(f.unless.get())) return false;
  if (!f.step.gone.empty() && faded_away(f.gone.get())) return false;
  // The step is done once the layer visibly carries the named sprite; a hidden layer or another
  // sprite leaves it open.
  if (!f.step.shows.empty())
    if (eng::Object* shown = f.shows.get(); !shown || (layer_shows(shown) && shown->get<eng::Sprite>()->sprite_name() == f.step.shows_sprite))
      return false;
  // A filled field means the choice is made. An unknown field name yields null and blocks nothing.
  if (!f.step.until.empty())
    if (GameManager::Text* chosen = GameManager::Instance().field(f.step.until); chosen && GameManager::item(*chosen))
      return false;
  if (!canvas_point(*o, at) || !on_screen(at)) return false;
  to = at;
  if (!f.step.to.empty()) {
    // A group with no active piece left gives null, which passes the step over. Unlike the start
    // point, the destination need not be on screen.
    eng::Object* d = f.to_group ? first_piece(f.to.get()) : f.to.get();
    if (!d || !canvas_point(*d, to)) return false;
  }
  return true;
}

void Idle_Hint::start() {
  parsed_.clear();
  // Each name is looked up once, at start; one that finds nothing then is not tried again.
  auto ref = [](const std::string& name) {
    return eng::Ref<eng::Object>(name.empty() ? nullptr : eng::engine().find_path(name));
  };
  for (const auto& text : steps) {
    Step s = parse(text);
    const bool group = s.to.ends_with(kAnyPiece);
    std::string to = group ? s.to.substr(0, s.to.size() - kAnyPiece.size()) : s.to;
    parsed_.push_back({s, ref(s.target), ref(to), ref(s.unless), ref(s.gone), ref(s.shows), group});
  }
  on_canvas_ = eng::canvas_matrix(object()).has_value();
  show(false);
}

void Idle_Hint::show(bool on) {
  shown_ = on;
  if (auto* s = object().get<eng::Sprite>()) s->set_enabled(on);
  if (!on) shown_for_ = 0;
}

void Idle_Hint::update() {
  const eng::Input& in = eng::engine().input();
  float dt = eng::engine().clock().dt_seconds();
  if (in.mouse_held() || in.mouse_went_down()) {
    idle_ = 0;
    if (shown_) show(false);
    return;
  }
  idle_ += dt;
  if (idle_ < idle_seconds) return;
  eng::Vec2 at, to;
  const Step* found = nullptr;
  for (const Found& f : parsed_)
    if (usable(f, at, to)) { found = &f.step; break; }
  if (!found) {
    if (shown_) show(false);
    return;
  }
  // Going straight from one step to another skips this call, so the motion keeps its phase; only
  // hiding restarts it.
  if (!shown_) show(true);
  shown_for_ += dt;
  eng::Vec2 p = at;
  if (!found->to.empty()) {
    // From the thing to where it goes, a rest, and again.
    float t = std::fmod(shown_for_, kDragSeconds + kDragRest) / kDragSeconds;
    // Eases in and out: at 0.7 s t is 0.5 and k is 0.5, halfway. From 1.4 s to 1.9 s t is at least
    // 1, which holds the hint at the destination for the rest.
    float k = t >= 1 ? 1 : t * t * (3 - 2 * t);
    p = {at.x + (to.x - at.x) * k, at.y + (to.y - at.y) * k};
  } else {
    // A tapping finger: in and out over the spot.
    float k = 0.5f * (1 - std::cos(shown_for_ / kTapPeriod * 2 * 3.14159265f));
    // At the start k is 0 and the finger sits 14 units off on both axes; at 0.4 s k is 1 and it
    // touches the spot.
    p = {at.x + kTapDepth * (1 - k), at.y - kTapDepth * (1 - k)};
  }
  if (on_canvas_) {
    object().set_local_position({p.x, p.y, object().local_position().z});
  } else {
    eng::Vec2 w = eng::Input::canvas_to_world(p);
    object().set_world_position({w.x, w.y, object().world_position().z});
  }
}

SALON_REGISTER(Idle_Hint) {
  t.field("steps", &Idle_Hint::steps).field("idle_seconds", &Idle_Hint::idle_seconds);
}
