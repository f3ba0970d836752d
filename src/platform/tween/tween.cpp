/*
 * Moves properties of objects from one value to another over time. add puts a tween at the same
 * index of two arrays: motions_ for what each step reads, extras_ for its id, target reference and
 * completion. advance walks them with the step's length, writes the eased values, finishes the
 * tweens whose time is up and then packs both arrays. Elsewhere a tween is only marked as ended,
 * so indexes hold during a walk. TweenRef reaches its tween by id, so its setters do nothing once
 * that tween has ended.
 */
#include "platform/tween/tween.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"

namespace eng {

namespace {
// Null without a current engine; a TweenRef's setters then do nothing and still chain.
TweenSystem* system() { return Engine::current() ? &engine().tweens() : nullptr; }
}  // namespace

TweenRef& TweenRef::ease(Ease e) { if (auto* s = system()) s->set_ease(id_, e); return *this; }
TweenRef& TweenRef::delay(double seconds) { if (auto* s = system()) s->set_delay(id_, seconds_to_micros(seconds)); return *this; }
TweenRef& TweenRef::loops(int n, bool yoyo) { if (auto* s = system()) s->set_loops(id_, n, yoyo); return *this; }
TweenRef& TweenRef::on_complete(std::function<void()> fn) {
  if (auto* s = system()) s->set_on_complete(id_, std::move(fn));
  return *this;
}
TweenRef& TweenRef::from(TweenValue v) { if (auto* s = system()) s->set_from(id_, v); return *this; }
bool TweenRef::running() const {
  auto* s = system();
  return s && s->running(id_);
}

// Unused places are 0. Without the component the value is a default, such as alpha 1; set_value
// then writes nothing, yet the tween runs its time and completes.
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

namespace {
// The value as four floats in registers: handed over in memory, the two scale floats written one
// by one and read back as a pair stalled every step on the store.
[[gnu::always_inline]] inline void set_value(Object& o, TweenKind kind, float a, float b, float c, float d) {
  switch (kind) {
    case TweenKind::LocalMove: o.set_local_position(Vec3{a, b, c}); break;
    case TweenKind::WorldMove: o.set_world_position(Vec3{a, b, c}); break;
    case TweenKind::LocalRotate: o.set_local_rotation(a); break;
    case TweenKind::Scale: o.set_local_scale({a, b}); break;
    case TweenKind::Alpha: if (auto* s = o.get<Sprite>()) s->color.a = a; break;
    case TweenKind::Color: if (auto* s = o.get<Sprite>()) s->color = {a, b, c, d}; break;
    case TweenKind::Volume: if (auto* s = o.get<AudioSource>()) s->set_gain(a); break;
  }
}
}  // namespace

void TweenSystem::apply(Object& o, TweenKind kind, const TweenValue& v) { set_value(o, kind, v[0], v[1], v[2], v[3]); }

void TweenSystem::end(std::size_t i) const {
  // Keeps a tween from being counted twice in ended_, which count subtracts from the array's size.
  if (motions_[i].done()) return;
  motions_[i].flags |= kDone;
  ++ended_;
}

// motions_ holds plain pointers, which could dangle or match a new object at a reused address; the
// Ref in extras_ tells whether the target still lives. The scan runs only when objects_freed() has
// changed since the last one.
void TweenSystem::forget_freed() const {
  if (freed_seen_ == objects_freed()) return;
  freed_seen_ = objects_freed();
  for (std::size_t i = 0; i < motions_.size(); ++i)
    if (!motions_[i].done() && !extras_[i].target.get()) {
      motions_[i].target = nullptr;
      end(i);
    }
}

std::size_t TweenSystem::index_of(int id) const {
  if (id == 0) return kNone;
  for (std::size_t i = 0; i < extras_.size(); ++i)
    if (extras_[i].id == id) return motions_[i].done() ? kNone : i;
  return kNone;
}

int TweenSystem::add(Tween t) {
  forget_freed();
  Object* o = t.target.get();
  // One running tween of a kind per object.
  if (o)
    for (std::size_t i = 0; i < motions_.size(); ++i)
      if (motions_[i].target == o && motions_[i].kind == t.kind) end(i);
  Motion m;
  m.target = o;
  m.duration = t.duration;
  // A reciprocal spares a division per step: with a duration of 500,000 microseconds, a run of
  // 125,000 gives 0.25. A duration of 0 leaves 0 here, and advance finishes such a tween before
  // using it.
  m.per_micro = t.duration > 0 ? 1.0 / static_cast<double>(t.duration) : 0;
  m.delay = t.delay;
  m.from = t.from;
  m.to = t.to;
  m.loops = t.loops;
  m.kind = t.kind;
  m.ease = t.ease;
  m.flags = std::uint8_t((t.from_set ? kFromSet : 0) | (t.yoyo ? kYoyo : 0));
  motions_.push_back(m);
  extras_.push_back({next_id_, std::move(t.target), std::move(t.scene_id), std::move(t.on_complete)});
  return next_id_++;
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

bool TweenSystem::running(int id) const {
  forget_freed();
  return index_of(id) != kNone;
}

bool TweenSystem::paused(int id) const {
  const std::size_t i = index_of(id);
  return i != kNone && (motions_[i].flags & kPaused);
}

void TweenSystem::set_paused(int id, bool on) {
  if (std::size_t i = index_of(id); i != kNone)
    motions_[i].flags = std::uint8_t(on ? motions_[i].flags | kPaused : motions_[i].flags & ~kPaused);
}

void TweenSystem::stop(int id) {
  if (std::size_t i = index_of(id); i != kNone) end(i);
}

void TweenSystem::set_ease(int id, Ease e) {
  if (std::size_t i = index_of(id); i != kNone) motions_[i].ease = e;
}

void TweenSystem::set_delay(int id, Micros delay) {
  if (std::size_t i = index_of(id); i != kNone) motions_[i].delay = delay;
}

void TweenSystem::set_loops(int id, int loops, bool yoyo) {
  if (std::size_t i = index_of(id); i != kNone) {
    motions_[i].loops = loops;
    motions_[i].flags = std::uint8_t(yoyo ? motions_[i].flags | kYoyo : motions_[i].flags & ~kYoyo);
  }
}

void TweenSystem::set_from(int id, TweenValue from) {
  if (std::size_t i = index_of(id); i != kNone) {
    motions_[i].from = from;
    motions_[i].flags |= kFromSet;
  }
}

void TweenSystem::set_on_complete(int id, std::function<void()> fn) {
  if (std::size_t i = index_of(id); i != kNone) extras_[i].on_complete = std::move(fn);
}

// Ends the tween where it stands, with no final value and no completion, unlike complete.
void TweenSystem::kill(Object& o, TweenKind kind) {
  forget_freed();
  for (std::size_t i = 0; i < motions_.size(); ++i)
    if (motions_[i].target == &o && motions_[i].kind == kind) end(i);
}

void TweenSystem::kill_all(Object& o) {
  forget_freed();
  for (std::size_t i = 0; i < motions_.size(); ++i)
    if (motions_[i].target == &o) end(i);
}

void TweenSystem::finish(std::size_t i) {
  Motion& m = motions_[i];
  // Marked first, so a completion that stops or replaces this tween finds it already ended. The
  // function is moved out before its call, so it does not run from an array that may be
  // reallocated, and m must not be used after it.
  end(i);
  if (!m.target) return;
  apply(*m.target, m.kind, m.reversed() ? m.from : m.to);
  // The completion may start tweens, which can move both arrays.
  if (auto fn = std::move(extras_[i].on_complete)) fn();
}

void TweenSystem::complete(Object& o, TweenKind kind) {
  forget_freed();
  for (std::size_t i = 0; i < motions_.size(); ++i) {
    Motion& m = motions_[i];
    if (m.done() || m.target != &o || m.kind != kind) continue;
    // finish may land on from when the motion is reversed, so it needs a value even if no step has
    // run.
    if (!(m.flags & kFromSet)) {
      m.from = current_value(o, kind);
      m.flags |= kFromSet;
    }
    finish(i);
    forget_freed();
  }
}

bool TweenSystem::running(const Object& o, TweenKind kind) const {
  forget_freed();
  for (const Motion& m : motions_)
    if (!m.done() && m.target == &o && m.kind == kind) return true;
  return false;
}

std::size_t TweenSystem::count() const {
  forget_freed();
  return motions_.size() - ended_;
}

void TweenSystem::advance(Micros dt) {
  forget_freed();
  // Tweens started by a completion wait for the next step.
  const std::size_t n = motions_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Motion& m = motions_[i];
    // A paused tween gathers no time, not even towards its delay, so it resumes exactly where it
    // held.
    if (m.flags & (kDone | kPaused)) continue;
    Object* o = m.target;
    if (!o) {
      end(i);
      continue;
    }
    m.elapsed += dt;
    if (m.elapsed < m.delay) continue;
    // Read only now, after the delay, so the motion starts from where the object is then and not
    // from where it was when the tween was added.
    if (!(m.flags & kFromSet)) {
      m.from = current_value(*o, m.kind);
      m.flags |= kFromSet;
    }
    // Time past the delay. With a duration of 1 s, 3 loops and a first step of 2.5 s, two loops
    // are taken off and 0.5 s of the third remains. The last loop is not taken off, so the test
    // after the loop can see its end; negative loops run on without end.
    Micros run = m.elapsed - m.delay;
    // Whole loops that passed in this step.
    while (m.duration > 0 && run >= m.duration && (m.loops < 0 || m.loop_index + 1 < m.loops)) {
      run -= m.duration;
      m.elapsed -= m.duration;
      ++m.loop_index;
    }
    if (m.duration <= 0 || run >= m.duration) {
      finish(i);
      // The completion may have freed objects whose tweens come later in this walk, and m may
      // dangle by now, so the step ends here.
      forget_freed();
      continue;
    }
    const float p = ease_value(m.ease, static_cast<float>(static_cast<double>(run) * m.per_micro));
    const bool reversed = m.reversed();
    const TweenValue& a = reversed ? m.to : m.from;
    const TweenValue& b = reversed ? m.from : m.to;
    set_value(*o, m.kind, lerp(a[0], b[0], p), lerp(a[1], b[1], p), lerp(a[2], b[2], p), lerp(a[3], b[3], p));
  }
  if (ended_ == 0) return;
  // Ended tweens go, the order of the rest kept.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < motions_.size(); ++i) {
    if (motions_[i].done()) continue;
    // Both arrays move together, as an index must name the same tween in each.
    if (kept != i) {
      motions_[kept] = motions_[i];
      extras_[kept] = std::move(extras_[i]);
    }
    ++kept;
  }
  motions_.resize(kept);
  extras_.resize(kept);
  ended_ = 0;
}

}  // namespace eng
