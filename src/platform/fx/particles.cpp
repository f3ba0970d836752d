/*
 * Computes particles from the clock instead of simulating them step by step. play() and stop()
 * record times, and draw_items() works out at each call which particle indices are alive, then
 * derives their position, size, turn and colour from age and a hash of the index. No particle is
 * stored between frames, so skipped frames do not change the picture at a given time. Changing
 * rate or speed while the effect runs therefore also moves particles already in flight.
 */
#include "platform/fx/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/render/sprite_manifest.h"

#include "platform/log/events.h"
#include "platform/scene/engine.h"

namespace eng {

namespace {
Micros now() { return Engine::current() ? engine().clock().now() : 0; }

// Small integer hash -> [0,1).
float hash01(std::uint32_t x) {
  // 24 bits are kept because a float holds them exactly, so the result stays below 1.
  x ^= x >> 16; x *= 0x7feb352dU; x ^= x >> 15; x *= 0x846ca68bU; x ^= x >> 16;
  return static_cast<float>(x & 0xFFFFFF) / 16777216.0f;
}
}  // namespace

void ParticleEffect::on_state_changed() {
  // play_on_awake is looked at once, when the object is first live; switching it off and on later
  // does not restart the effect.
  if (!awake_done_ && live()) {
    awake_done_ = true;
    if (play_on_awake) play();
  }
}

// Playing again restarts time at zero, so particles left from the previous run vanish.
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
  // The extra microsecond keeps a looping effect playing even with a lifetime of 0. A single run
  // with duration 1 and lifetime 1 counts as playing for 2 seconds, until its last particle is
  // gone.
  Micros end = stopped_ ? stop_ : (loop ? now() + 1 : start_ + seconds_to_micros(duration));
  return now() < end + seconds_to_micros(lifetime);
}

namespace {
// The same effect looks the same on every run: its seed comes from its object's name and kind.
std::uint32_t seed_of(const std::string& name, const std::string& kind) {
  // FNV-1a, whose result does not depend on the standard library as std::hash would.
  std::uint32_t h = 2166136261u;
  for (char ch : name + '/' + kind) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
  return h;
}

// The art drawn for an effect that names no sprite of its own.
const char* default_sprite(const std::string& kind) {
  if (kind == "sparkle") return "sparkle";
  if (kind == "confetti") return "confetti";
  if (kind == "water") return "drop";
  if (kind == "coins") return "coin";
  if (kind == "bubbles" || kind == "fog") return "bubble";
  return nullptr;
}

constexpr float kTau = 6.2831853f;
}  // namespace

std::vector<DrawItem> ParticleEffect::draw_items(bool ui) const {
  std::vector<DrawItem> out;
  if (!started_ || !owner() || rate <= 0) return out;
  double t = micros_to_seconds(now() - start_);
  double emit_end = stopped_ ? micros_to_seconds(stop_ - start_) : (loop ? t : std::min<double>(t, duration));
  // Only particles still alive: spawned within the last lifetime.
  long first = static_cast<long>(std::max(0.0, (t - lifetime) * rate));
  // At rate 20 and lifetime 1, a looping effect 2.5 seconds in covers indices 30 to 50.
  long last = static_cast<long>(emit_end * rate);
  // Bounds the work of one call by dropping the oldest particles.
  if (last - first > 2000) first = last - 2000;

  SpriteRef art = sprite;
  if (!art && Engine::current())
    if (const char* name = default_sprite(kind)) art = engine().sprites().by_name(name);
  // UI effects live in canvas units, a hundred to the world unit like UI sprites.
  Affine m = object().world_matrix();
  float unit = 1;
  if (ui) {
    if (auto cm = canvas_matrix(object())) m = *cm;
    unit = 100;
  }
  // Only the origin goes through the matrix: the object's rotation and scale do not turn or resize
  // the particles.
  Vec2 origin = m.apply({0, 0});
  float aspect_w = 1, aspect_h = 1;
  // The longer side of the art gets the full size: 64 by 32 gives 1 and 0.5.
  if (art && art->w > 0 && art->h > 0) {
    float big = static_cast<float>(std::max(art->w, art->h));
    aspect_w = art->w / big;
    aspect_h = art->h / big;
  }
  const std::uint32_t seed = seed_of(owner()->name, kind);
  const bool is_fog = kind == "fog", is_confetti = kind == "confetti", is_coins = kind == "coins";
  const bool is_water = kind == "water", is_sparkle = kind == "sparkle", is_bubbles = kind == "bubbles";

  for (long i = first; i <= last; ++i) {
    double born = static_cast<double>(i) / rate;
    double age = t - born;
    // Rounding the index range to whole numbers can let in a particle just outside its life, so
    // each one is checked again.
    if (age < 0 || age > lifetime || born > emit_end) continue;
    // Each particle owns eight hash inputs, u to u + 7, and all are in use; a further random
    // property needs a wider stride, or it would repeat a number of the next particle.
    std::uint32_t u = static_cast<std::uint32_t>(i) * 8u + seed;
    float ang = (direction + (hash01(u) - 0.5f) * spread) * kDegToRad;
    float sp = speed * (0.5f + hash01(u + 1)) * unit;
    Vec2 start{origin.x + (hash01(u + 2) - 0.5f) * area.x * unit, origin.y + (hash01(u + 3) - 0.5f) * area.y * unit};
    float a = static_cast<float>(age);
    float phase = hash01(u + 6) * kTau;
    Vec2 vel{std::cos(ang) * sp, std::sin(ang) * sp + gravity * unit * a};
    // Position in closed form, start plus v*a plus g*a*a/2, so it needs no earlier frame.
    Vec2 p{start.x + std::cos(ang) * sp * a, start.y + std::sin(ang) * sp * a + 0.5f * gravity * unit * a * a};
    float life = a / lifetime;

    float s = size * unit * (0.7f + 0.6f * hash01(u + 7));
    float sx = 1, sy = 1, rot = 0;
    // Fades in from a tenth to full over the first 9% of life, while the square root keeps it
    // bright until a steep drop at the end.
    float fade = std::sqrt(1.0f - life) * std::min(1.0f, life * 10.0f + 0.1f);
    if (is_fog) {
      s *= 1.0f + 2.5f * life;
      fade *= 0.3f;
    } else if (is_sparkle) {
      // Twinkles while it drifts; the star art is thin, so it is drawn larger than its size.
      float tw = 0.75f + 0.45f * std::sin(a * 14.0f + phase);
      sx = sy = 1.8f * tw * (1.0f - 0.3f * life);
      rot = a * 90.0f * (hash01(u + 5) - 0.5f);
    } else if (is_confetti) {
      // Tumbling paper: turns and flips over, swaying sideways.
      sx = std::cos(a * 9.0f + phase);
      // 57.3 turns the phase from radians into degrees.
      rot = phase * 57.3f + a * 300.0f * (hash01(u + 5) - 0.5f);
      p.x += std::sin(a * 4.0f + phase) * 0.12f * unit;
    } else if (is_coins) {
      // Spins about its upright axis.
      sx = std::cos(a * 8.0f + phase);
    } else if (is_water) {
      // A drop points along its flight, tip trailing.
      rot = std::atan2(vel.y, vel.x) / kDegToRad + 90.0f;
      sy = 1.0f + 0.25f * std::min(1.0f, std::hypot(vel.x, vel.y) / (unit * 4.0f));
    } else if (is_bubbles) {
      p.x += std::sin(a * 5.0f + phase) * 0.08f * unit;
      sx = 1.0f + 0.06f * std::sin(a * 11.0f + phase);
      // The two scales add up to 2, so a bubble narrows one way as it widens the other: 1.06 goes
      // with 0.94.
      sy = 2.0f - sx;
    } else {
      sx = sy = 1.0f - 0.4f * life;
    }
    DrawItem d;
    d.kind = art ? DrawItem::Kind::Sprite : DrawItem::Kind::Rect;
    d.sprite = art;
    d.ui = ui;
    float hw = s * aspect_w * 0.5f, hh = s * aspect_h * 0.5f;
    // Centred on zero so that turns and flips happen about the particle's middle.
    d.local = {-hw, -hh, hw, hh};
    d.transform = Affine::trs({p.x, p.y, 0}, rot, {sx, sy});
    // The float product can round up to the colour count itself; the remainder keeps the index in
    // range.
    Color c = colors.empty() ? Color{1, 1, 1, 1} : colors[static_cast<std::size_t>(hash01(u + 4) * colors.size()) % colors.size()];
    c.a *= fade;
    d.color = c;
    out.push_back(d);
  }
  return out;
}

}  // namespace eng
