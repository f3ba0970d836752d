#include "core/RewardMoment.h"

#include <algorithm>
#include <cmath>

#include "core/SoundCues.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

namespace {
constexpr float kLeftRest = 0.05f;              // world units "Next" moves before the moment starts
constexpr float kFlight = 0.8f;                 // seconds a star takes to reach "Next"
constexpr float kStagger = 0.09f;               // seconds between two stars
constexpr float kArc = 0.9f;                    // world units a star's path bows sideways
constexpr float kWinkFrom = 0.2f, kWinkFor = 1.0f;  // seconds after the start, and how long
constexpr int kStarOrder = 48;                  // under "Next", so they land in it
constexpr float kHopFrom = 0.15f, kHopFor = 0.42f;  // each jump's start and length, seconds
constexpr int kHops = 2;
constexpr float kPoseFrom = 0.1f, kPoseFor = 1.2f;  // the happy pose, seconds after the start
constexpr float kHopHeight = 0.2f;              // world units, times the figure's own scale

eng::Vec2 xy(eng::Vec3 v) { return {v.x, v.y}; }
}  // namespace

void Reward_Moment::start() {
  if (eng::Object* n = next.get()) next_rest_ = xy(n->world_position());
  if (eng::Object* w = wink.get())
    if (auto* s = w->get<eng::Sprite>()) s->set_enabled(false);
  for (int i = 0; i < stars; ++i) {
    eng::Object& o = eng::engine().create_object("Reward_Star", &object());
    auto& s = o.add<eng::Sprite>();
    s.sprite = star;
    s.order = kStarOrder;
    s.set_enabled(false);
    stars_.emplace_back(&o);
  }
}

void Reward_Moment::update() {
  eng::Object* n = next.get();
  if (!n) return;
  eng::Vec2 at = xy(n->world_position());
  if (!fired_) {
    if (std::hypot(at.x - next_rest_.x, at.y - next_rest_.y) < kLeftRest) return;
    fired_ = true;
    from_at_ = from ? xy(from->world_position()) : eng::Vec2{0, 0};
    SoundCues::play(jingle);
  }
  since_ += eng::engine().clock().dt_seconds();
  for (std::size_t i = 0; i < stars_.size(); ++i) {
    eng::Object* o = stars_[i].get();
    if (!o) continue;
    auto* s = o->get<eng::Sprite>();
    float t = (since_ - kStagger * static_cast<float>(i)) / kFlight;
    bool flying = t > 0 && t < 1;
    if (s && s->enabled() != flying) s->set_enabled(flying);
    if (!flying) continue;
    float k = t * t * (3 - 2 * t);
    // Each star bows out to its own side, so they fan out and gather again at "Next".
    float side = (static_cast<float>(i % 2) * 2 - 1) * kArc * (0.5f + 0.5f * static_cast<float>(i) / stars_.size());
    float bow = std::sin(3.14159265f * k) * side;
    eng::Vec2 d{at.x - from_at_.x, at.y - from_at_.y};
    float len = std::max(std::hypot(d.x, d.y), 1e-3f);
    eng::Vec2 normal{-d.y / len, d.x / len};
    o->set_world_position(eng::Vec3{from_at_.x + d.x * k + normal.x * bow, from_at_.y + d.y * k + normal.y * bow, -3.5f});
    float size = 0.6f + 0.6f * std::sin(3.14159265f * std::min(1.0f, t * 1.3f));
    o->set_local_scale({size, size});
    o->set_local_rotation(360.0f * t);
  }
  if (eng::Object* w = wink.get())
    if (auto* s = w->get<eng::Sprite>()) {
      bool on = since_ >= kWinkFrom && since_ < kWinkFrom + kWinkFor;
      if (s->enabled() != on) s->set_enabled(on);
    }
  jump();
  bool pose_on = since_ >= kPoseFrom && since_ < kPoseFrom + kPoseFor;
  if (pose_on != posed_) strike_pose(pose_on);
}

void Reward_Moment::strike_pose(bool on) {
  posed_ = on;
  const std::size_t fixed = std::min(pose.size(), pose_sprites.size());
  if (on) own_sprites_.assign(fixed + pose_own.size(), {nullptr, nullptr});
  auto swap = [&](eng::Object* o, std::size_t slot, auto posed_sprite) {
    auto* s = o ? o->get<eng::Sprite>() : nullptr;
    if (!s) return;
    auto& [own, shown] = own_sprites_[slot];
    if (!on) {
      // a layer dressed in something else meanwhile keeps that
      if (own && s->sprite == shown) s->sprite = own;
      return;
    }
    if (eng::SpriteRef to = posed_sprite(s->sprite)) {
      own = s->sprite;
      shown = s->sprite = to;
    }
  };
  for (std::size_t i = 0; i < fixed; ++i)
    swap(pose[i].get(), i, [&](eng::SpriteRef) { return pose_sprites[i]; });
  for (std::size_t i = 0; i < pose_own.size(); ++i)
    swap(pose_own[i].get(), fixed + i, [](eng::SpriteRef own) -> eng::SpriteRef {
      if (!own) return nullptr;
      return eng::engine().sprites().by_id(own->id + std::string(kPoseSuffix));
    });
}

void Reward_Moment::jump() {
  eng::Object* o = hop.get();
  if (!o || hop_state_ == 2) return;
  if (hop_state_ == 0) {
    if (since_ < kHopFrom) return;
    hop_from_ = hop_set_ = o->local_position();
    hop_state_ = 1;
  }
  const eng::Vec3 now = o->local_position();
  if (now.x != hop_set_.x || now.y != hop_set_.y) {
    hop_state_ = 2;  // moved by its screen: that place is its own now
    return;
  }
  float t = (since_ - kHopFrom) / kHopFor;
  float lift = 0;
  if (t >= static_cast<float>(kHops)) {
    hop_state_ = 2;
  } else {
    // each jump a parabola, the second a little lower
    float k = t - std::floor(t);
    float height = kHopHeight * (t < 1 ? 1.0f : 0.6f) * o->local_scale().y;
    lift = 4 * height * k * (1 - k);
  }
  hop_set_ = {hop_from_.x, hop_from_.y + lift, hop_from_.z};
  o->set_local_position(hop_set_);
}

SALON_REGISTER(Reward_Moment) {
  t.field("next", &Reward_Moment::next)
      .field("from", &Reward_Moment::from)
      .field("wink", &Reward_Moment::wink)
      .field("hop", &Reward_Moment::hop)
      .field("pose", &Reward_Moment::pose)
      .field("pose_sprites", &Reward_Moment::pose_sprites)
      .field("pose_own", &Reward_Moment::pose_own)
      .field("star", &Reward_Moment::star)
      .field("jingle", &Reward_Moment::jingle)
      .field("stars", &Reward_Moment::stars);
}
