#include "platform/tween/tween.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"

namespace eng {

namespace {
TweenSystem* system() { return Engine::current() ? &engine().tweens() : nullptr; }
}  // namespace

TweenRef& TweenRef::ease(Ease e) { if (auto* s = system()) if (auto* t = s->get(id_)) t->ease = e; return *this; }
TweenRef& TweenRef::delay(double seconds) { if (auto* s = system()) if (auto* t = s->get(id_)) t->delay = seconds_to_micros(seconds); return *this; }
TweenRef& TweenRef::loops(int n, bool yoyo) {
  if (auto* s = system()) if (auto* t = s->get(id_)) { t->loops = n; t->yoyo = yoyo; }
  return *this;
}
TweenRef& TweenRef::on_complete(std::function<void()> fn) {
  if (auto* s = system()) if (auto* t = s->get(id_)) t->on_complete = std::move(fn);
  return *this;
}
TweenRef& TweenRef::from(TweenValue v) {
  if (auto* s = system()) if (auto* t = s->get(id_)) { t->from = v; t->from_set = true; }
  return *this;
}
bool TweenRef::running() const {
  auto* s = system();
  auto* t = s ? s->get(id_) : nullptr;
  return t && !t->done;
}

TweenValue TweenSystem::current_value(Object& o, TweenKind kind) {
  switch (kind) {
    case TweenKind::LocalMove: { auto p = o.local_position(); return {p.x, p.y, p.z, 0}; }
    case TweenKind::WorldMove: { auto p = o.world_position(); return {p.x, p.y, p.z, 0}; }
    case TweenKind::LocalRotate: return {o.local_rotation(), 0, 0, 0};
    case TweenKind::Scale: { auto s = o.local_scale(); return {s.x, s.y, 0, 0}; }
    case TweenKind::Alpha: { auto* s = o.get<Sprite>(); return {s ? s->color.a : 1, 0, 0, 0}; }
    case TweenKind::Color: { auto* s = o.get<Sprite>(); Color c = s ? s->color : Color{}; return {c.r, c.g, c.b, c.a}; }
    case TweenKind::Volume: { auto* a = o.get<AudioSource>(); return {a ? a->gain() : 1, 0, 0, 0}; }
  }
  return {};
}

void TweenSystem::apply(Object& o, TweenKind kind, const TweenValue& v) {
  switch (kind) {
    case TweenKind::LocalMove: o.set_local_position(Vec3{v[0], v[1], v[2]}); break;
    case TweenKind::WorldMove: o.set_world_position(Vec3{v[0], v[1], v[2]}); break;
    case TweenKind::LocalRotate: o.set_local_rotation(v[0]); break;
    case TweenKind::Scale: o.set_local_scale({v[0], v[1]}); break;
    case TweenKind::Alpha: if (auto* s = o.get<Sprite>()) s->color.a = v[0]; break;
    case TweenKind::Color: if (auto* s = o.get<Sprite>()) s->color = {v[0], v[1], v[2], v[3]}; break;
    case TweenKind::Volume: if (auto* a = o.get<AudioSource>()) a->set_gain(v[0]); break;
  }
}

int TweenSystem::add(Tween t) {
  t.id = next_id_++;
  if (Object* o = t.target.get()) {
    // One running tween of a kind per object.
    auto replace = [&](std::vector<Tween>& list) {
      for (auto& other : list)
        if (!other.done && other.kind == t.kind && other.target.get() == o) other.done = true;
    };
    replace(tweens_);
    replace(added_);
  }
  (advancing_ ? added_ : tweens_).push_back(std::move(t));
  return next_id_ - 1;
}

TweenRef TweenSystem::start(Object& o, TweenKind kind, TweenValue to, double seconds, Ease ease) {
  Tween t;
  t.target = Ref<Object>(&o);
  t.kind = kind;
  t.to = to;
  t.duration = seconds_to_micros(seconds);
  t.ease = ease;
  return TweenRef(add(std::move(t)));
}

Tween* TweenSystem::get(int id) {
  for (auto* list : {&tweens_, &added_})
    for (auto& t : *list)
      if (t.id == id) return &t;
  return nullptr;
}

std::vector<Tween*> TweenSystem::with_scene_id(const std::string& id) {
  std::vector<Tween*> out;
  for (auto* list : {&tweens_, &added_})
    for (auto& t : *list)
      if (!t.done && t.scene_id == id) out.push_back(&t);
  return out;
}

void TweenSystem::kill(Object& o, TweenKind kind) {
  for (auto* list : {&tweens_, &added_})
    for (auto& t : *list)
      if (t.target.get() == &o && t.kind == kind) t.done = true;
}

void TweenSystem::kill_all(Object& o) {
  for (auto* list : {&tweens_, &added_})
    for (auto& t : *list)
      if (t.target.get() == &o) t.done = true;
}

void TweenSystem::finish(Tween& t) {
  Object* o = t.target.get();
  if (!o) { t.done = true; return; }
  bool reversed = t.yoyo && (t.loop_index % 2 == 1);
  apply(*o, t.kind, reversed ? t.from : t.to);
  t.done = true;
  if (t.on_complete) {
    auto fn = std::move(t.on_complete);
    fn();
  }
}

void TweenSystem::complete(Object& o, TweenKind kind) {
  for (auto* list : {&tweens_, &added_})
    for (std::size_t i = 0; i < list->size(); ++i) {
      Tween& t = (*list)[i];
      if (t.done || t.target.get() != &o || t.kind != kind) continue;
      if (!t.from_set) { t.from = current_value(o, kind); t.from_set = true; }
      Tween copy = t;
      t.done = true;
      finish(copy);
    }
}

bool TweenSystem::running(const Object& o, TweenKind kind) const {
  for (auto* list : {&tweens_, &added_})
    for (auto& t : *list)
      if (!t.done && t.target.get() == &o && t.kind == kind) return true;
  return false;
}

std::size_t TweenSystem::count() const {
  std::size_t n = 0;
  for (auto* list : {&tweens_, &added_})
    for (auto& t : *list) n += t.done ? 0 : 1;
  return n;
}

void TweenSystem::advance(Micros dt) {
  advancing_ = true;
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    Tween* t = &tweens_[i];
    if (t->done || t->paused) continue;
    Object* o = t->target.get();
    if (!o) { t->done = true; continue; }
    t->elapsed += dt;
    if (t->elapsed < t->delay) continue;
    if (!t->from_set) { t->from = current_value(*o, t->kind); t->from_set = true; }
    Micros run = t->elapsed - t->delay;
    // Whole loops that passed in this step.
    while (t->duration > 0 && run >= t->duration && (t->loops < 0 || t->loop_index + 1 < t->loops)) {
      run -= t->duration;
      t->elapsed -= t->duration;
      ++t->loop_index;
    }
    if (t->duration <= 0 || run >= t->duration) {
      // finish() may start tweens (into added_), so work on a copy.
      Tween copy = std::move(*t);
      tweens_[i].done = true;
      finish(copy);
      continue;
    }
    float p = ease_value(t->ease, static_cast<float>(static_cast<double>(run) / static_cast<double>(t->duration)));
    bool reversed = t->yoyo && (t->loop_index % 2 == 1);
    const TweenValue& a = reversed ? t->to : t->from;
    const TweenValue& b = reversed ? t->from : t->to;
    TweenValue v{lerp(a[0], b[0], p), lerp(a[1], b[1], p), lerp(a[2], b[2], p), lerp(a[3], b[3], p)};
    apply(*o, t->kind, v);
  }
  advancing_ = false;
  std::erase_if(tweens_, [](const Tween& t) { return t.done; });
  for (auto& t : added_) tweens_.push_back(std::move(t));
  added_.clear();
}

}  // namespace eng
