#include "platform/fx/particles.h"

#include <cmath>

#include "platform/log/events.h"
#include "platform/scene/engine.h"

namespace eng {

namespace {
Micros now() { return Engine::current() ? engine().clock().now() : 0; }

// Small integer hash -> [0,1).
float hash01(std::uint32_t x) {
  x ^= x >> 16; x *= 0x7feb352dU; x ^= x >> 15; x *= 0x846ca68bU; x ^= x >> 16;
  return static_cast<float>(x & 0xFFFFFF) / 16777216.0f;
}
}  // namespace

void ParticleEffect::on_state_changed() {
  if (!awake_done_ && live()) {
    awake_done_ = true;
    if (play_on_awake) play();
  }
}

void ParticleEffect::play() {
  started_ = true;
  stopped_ = false;
  start_ = now();
  events().emit("effect", "play", {{"name", owner() ? owner()->name : ""}});
}

void ParticleEffect::stop() {
  if (!started_ || stopped_) return;
  stopped_ = true;
  stop_ = now();
  events().emit("effect", "stop", {{"name", owner() ? owner()->name : ""}});
}

bool ParticleEffect::emitting() const {
  if (!started_ || stopped_) return false;
  return loop || now() < start_ + seconds_to_micros(duration);
}

bool ParticleEffect::is_playing() const {
  if (!started_) return false;
  Micros end = stopped_ ? stop_ : (loop ? now() + 1 : start_ + seconds_to_micros(duration));
  return now() < end + seconds_to_micros(lifetime);
}

std::vector<DrawItem> ParticleEffect::draw_items(bool ui) const {
  std::vector<DrawItem> out;
  if (!started_ || !owner()) return out;
  double t = micros_to_seconds(now() - start_);
  double emit_end = stopped_ ? micros_to_seconds(stop_ - start_) : (loop ? t : std::min<double>(t, duration));
  if (rate <= 0) return out;
  // Only particles still alive: spawned within the last lifetime.
  long first = static_cast<long>(std::max(0.0, (t - lifetime) * rate));
  long last = static_cast<long>(emit_end * rate);
  if (last - first > 2000) first = last - 2000;
  const Affine& m = object().world_matrix();
  Vec2 origin = m.apply({0, 0});
  for (long i = first; i <= last; ++i) {
    double born = static_cast<double>(i) / rate;
    double age = t - born;
    if (age < 0 || age > lifetime || born > emit_end) continue;
    auto u = static_cast<std::uint32_t>(i) * 4u + static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this) & 0xFFFF);
    float ang = (direction + (hash01(u) - 0.5f) * spread) * kDegToRad;
    float sp = speed * (0.5f + hash01(u + 1));
    Vec2 start{origin.x + (hash01(u + 2) - 0.5f) * area.x, origin.y + (hash01(u + 3) - 0.5f) * area.y};
    float a = static_cast<float>(age);
    Vec2 p{start.x + std::cos(ang) * sp * a, start.y + std::sin(ang) * sp * a + 0.5f * gravity * a * a};
    float life = a / lifetime;
    DrawItem d;
    d.kind = sprite ? DrawItem::Kind::Sprite : DrawItem::Kind::Rect;
    d.sprite = sprite;
    d.ui = ui;
    float s = size * (kind == "fog" ? 1.0f + 2.0f * life : 1.0f - 0.4f * life);
    d.local = {-s * 0.5f, -s * 0.5f, s * 0.5f, s * 0.5f};
    float rot = kind == "confetti" || kind == "coins" ? a * 360.0f * (hash01(u + 5) - 0.5f) : 0;
    d.transform = Affine::trs({p.x, p.y, 0}, rot, {1, 1});
    Color c = colors.empty() ? Color{1, 1, 1, 1} : colors[static_cast<std::size_t>(hash01(u + 4) * colors.size()) % colors.size()];
    c.a *= std::sqrt(1.0f - life);
    d.color = c;
    out.push_back(d);
  }
  return out;
}

}  // namespace eng
