/*
 * Turns raw mouse and touch samples into per-frame pointer state, then into button clicks and
 * pointer calls on scene objects. sample must run before deliver in a frame: it updates the state
 * and fills frame_samples_, which deliver replays through press and release before it sends drags.
 * A press looks for a UI button first and only then for the nearest box area, and what it found
 * stays in held_ until that finger's release.
 */
#include "platform/input/input.h"

#include <algorithm>

#include "platform/physics/box_area.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_button.h"

namespace eng {

void Input::sample(const std::vector<PointerSample>& samples) {
  mouse_down_ = mouse_up_ = false;
  // Ended touches leave; the rest become stationary until moved.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled; });
  for (auto& t : touches_) t.phase = TouchPhase::Stationary;
  frame_samples_.clear();
  using K = PointerSample::Kind;
  // A press and its release within one frame (a quick tap, or a slow device): the release and
  // whatever that pointer did after it wait for the next frame, so that everything reading the
  // pointer sees it held for a frame first, as it would a slower tap.
  std::vector<PointerSample> all = std::move(held_over_);
  // A moved-from vector has no promised content, so it is emptied before this frame's releases are
  // added. Samples held over go in front of the new ones, which keeps each pointer's events in
  // order.
  held_over_.clear();
  all.insert(all.end(), samples.begin(), samples.end());
  std::vector<int> went_down, waiting;
  auto listed = [](const std::vector<int>& v, int finger) { return std::find(v.begin(), v.end(), finger) != v.end(); };
  for (const auto& s : all) {
    bool down = s.kind == K::MouseDown || s.kind == K::TouchBegan;
    bool up = s.kind == K::MouseUp || s.kind == K::TouchEnded || s.kind == K::TouchCancelled;
    // For down, up, down of finger 3 in one frame, the first down is handled, the up puts 3 in
    // waiting, and the second down follows it into held_over_. Next frame went_down starts empty,
    // so the up and then the second down both pass.
    if (listed(waiting, s.finger) || (up && listed(went_down, s.finger))) {
      if (!listed(waiting, s.finger)) waiting.push_back(s.finger);
      held_over_.push_back(s);
      continue;
    }
    if (down) went_down.push_back(s.finger);
    switch (s.kind) {
      case K::MouseDown: mouse_held_ = true; mouse_down_ = true; mouse_pos_ = s.pos; break;
      case K::MouseUp: mouse_held_ = false; mouse_up_ = true; mouse_pos_ = s.pos; break;
      case K::MouseMove: mouse_pos_ = s.pos; break;
      case K::TouchBegan: {
        // With multi-touch off, a second finger is ignored until the first lifts. continue skips
        // the rest of the loop body, so the sample does not reach frame_samples_ either.
        if (!multi_touch_ && primary_finger_ != -1 && primary_finger_ != s.finger) continue;
        if (!multi_touch_) primary_finger_ = s.finger;
        touches_.push_back({s.finger, s.pos, TouchPhase::Began});
        break;
      }
      case K::TouchMoved: {
        // A finger that began and moved in the same frame keeps Began, with the newest position,
        // so readers do not miss the start.
        for (auto& t : touches_)
          if (t.finger == s.finger) { t.pos = s.pos; if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved; }
        break;
      }
      case K::TouchEnded:
      case K::TouchCancelled: {
        for (auto& t : touches_)
          if (t.finger == s.finger) { t.pos = s.pos; t.phase = s.kind == K::TouchEnded ? TouchPhase::Ended : TouchPhase::Cancelled; }
        if (s.finger == primary_finger_) primary_finger_ = -1;
        break;
      }
    }
    // primary_finger_ is already cleared when the primary's own end gets here, so ends are let
    // through; otherwise deliver would not release its hold. The mouse's negative finger number
    // passes too.
    if (!multi_touch_ && s.finger >= 0 && s.finger != primary_finger_ &&
        !(s.kind == K::TouchEnded || s.kind == K::TouchCancelled))
      continue;
    frame_samples_.push_back(s);
  }
}

const Touch* Input::touch(int finger) const {
  for (auto& t : touches_)
    if (t.finger == finger) return &t;
  return nullptr;
}

std::optional<Vec2> Input::pointer_pos(int finger) const {
  if (finger < 0) return mouse_pos_;
  if (auto* t = touch(finger)) return t->pos;
  return std::nullopt;
}

Object* Input::held_object(int finger) const {
  for (auto& h : held_)
    if (h.finger == finger) return h.target.get();
  return nullptr;
}

Vec2 Input::canvas_to_world(Vec2 canvas, const Camera* cam) {
  if (!cam) cam = Engine::current() ? engine().main_camera() : nullptr;
  // Without a camera, 720 canvas units span 7.2 world units: canvas (100, 50) gives world (1,
  // 0.5).
  if (!cam) return canvas * (7.2f / 720.0f);
  Vec3 c = cam->object().world_position();
  float k = cam->units_per_canvas();
  return {c.x + canvas.x * k, c.y + canvas.y * k};
}

Vec2 Input::world_to_canvas(Vec2 world, const Camera* cam) {
  if (!cam) cam = Engine::current() ? engine().main_camera() : nullptr;
  if (!cam) return world * (720.0f / 7.2f);
  Vec3 c = cam->object().world_position();
  float k = cam->units_per_canvas();
  return {(world.x - c.x) / k, (world.y - c.y) / k};
}

std::optional<RayHit> Input::ray_area(const BoxArea& area, Vec2 canvas, const Camera* cam) {
  if (!area.live()) return std::nullopt;
  if (!cam) cam = engine().main_camera();
  Vec2 w = canvas_to_world(canvas, cam);
  if (!area.world_rect().contains(w)) return std::nullopt;
  // Distance runs along z from the camera to the area's near side: a near side at 0 and a camera
  // at -10 give 10.
  float cam_z = cam ? cam->object().world_position().z : -10.0f;
  return RayHit{const_cast<BoxArea*>(&area), area.world_near_z() - cam_z};
}

std::vector<RayHit> Input::ray_all(Vec2 canvas, const Camera* cam) {
  std::vector<RayHit> hits;
  if (!cam) cam = engine().main_camera();
  // A negative distance means the near side lies behind the camera, so that area is left out.
  for (BoxArea* a : engine().triggers().areas())
    if (auto h = ray_area(*a, canvas, cam); h && h->distance >= 0) hits.push_back(*h);
  // Stable, so areas at equal distance keep the order in which areas() lists them.
  std::stable_sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
  return hits;
}

UIButton* Input::ui_at(Vec2 canvas) {
  UIButton* top = nullptr;
  // Later in hierarchy order is drawn on top.
  engine().walk_all([&](Object& o) {
    if (!o.active_in_hierarchy()) return;
    if (auto* b = o.get<UIButton>(); b && b->enabled())
      if (auto r = b->canvas_rect(); r && r->contains(canvas)) top = b;
  });
  return top;
}

void Input::press(int finger, Vec2 pos) {
  // A press of a pointer that is still held (its release was lost, e.g. with the window's focus)
  // ends the old hold first, so that one pointer never drags two objects.
  if (std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.finger == finger; }))
    release(finger, pos, true);
  Held h{finger, nullptr, nullptr};
  if (UIButton* b = ui_at(pos)) {
    h.ui = Ref<Object>(&b->object());
    b->pressed = true;
  } else {
    auto hits = ray_all(pos);
    if (!hits.empty()) h.target = Ref<Object>(&hits.front().area->object());
  }
  held_.push_back(h);
  if (Object* t = h.target.get()) {
    PointerEvent ev{finger, pos, canvas_to_world(pos)};
    // keep is tested before each call, so the remaining behaviours are skipped once a handler has
    // destroyed the object.
    Ref<Object> keep(t);
    for (auto* beh : t->get_all<Behaviour>())
      if (keep && beh->live()) beh->on_pointer_down(ev);
  }
}

void Input::release(int finger, Vec2 pos, bool cancelled) {
  auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.finger == finger; });
  if (it == held_.end()) return;
  // Copied and erased before click or on_pointer_up runs, so a handler no longer finds this finger
  // held.
  Held h = *it;
  held_.erase(it);
  if (Object* u = h.ui.get()) {
    auto* b = u->get<UIButton>();
    if (b) {
      b->pressed = false;
      auto r = b->canvas_rect();
      // A click needs the release inside the button; sliding off it or cancelling only clears
      // pressed. An object target, in contrast, gets on_pointer_up even when cancelled.
      if (!cancelled && u->active_in_hierarchy() && b->enabled() && r && r->contains(pos)) b->click();
    }
  }
  if (Object* t = h.target.get()) {
    PointerEvent ev{finger, pos, canvas_to_world(pos)};
    Ref<Object> keep(t);
    for (auto* beh : t->get_all<Behaviour>())
      if (keep && beh->live()) beh->on_pointer_up(ev);
  }
}

void Input::deliver() {
  using K = PointerSample::Kind;
  for (const auto& s : frame_samples_) {
    switch (s.kind) {
      case K::MouseDown: press(-1, s.pos); break;
      case K::MouseUp: release(-1, s.pos, false); break;
      case K::TouchBegan: press(s.finger, s.pos); break;
      case K::TouchEnded: release(s.finger, s.pos, false); break;
      case K::TouchCancelled: release(s.finger, s.pos, true); break;
      default: break;
    }
  }
  // Drag every frame while held, moved or not.
  auto held = held_;
  // The samples were replayed first, so a new press gets its first drag in the same frame and a
  // released one gets none.
  for (auto& h : held) {
    Object* t = h.target.get();
    if (!t) continue;
    auto p = pointer_pos(h.finger);
    if (!p) continue;
    PointerEvent ev{h.finger, *p, canvas_to_world(*p)};
    Ref<Object> keep(t);
    for (auto* beh : t->get_all<Behaviour>())
      if (keep && beh->live()) beh->on_pointer_drag(ev);
  }
}

}  // namespace eng
