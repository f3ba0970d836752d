#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/object.h"
#include "platform/time/clock.h"
#include "platform/tween/ease.h"

namespace eng {

enum class TweenKind : std::uint8_t { LocalMove, WorldMove, LocalRotate, Scale, Alpha, Color, Volume };
using TweenValue = std::array<float, 4>;

// Laid out for the advance loop: what it reads every frame first, what only a start, an end or
// a lookup reads after.
struct Tween {
  Ref<Object> target;
  Micros duration = 0, delay = 0, elapsed = 0;
  TweenValue from{}, to{};
  int loops = 1;           // -1 forever
  int loop_index = 0;
  TweenKind kind = TweenKind::LocalMove;
  Ease ease = Ease::Default;
  bool from_set = false;   // otherwise taken from the target when the tween starts moving
  bool yoyo = false;
  bool paused = false;
  bool done = false;
  int id = 0;
  std::string scene_id;    // set for scene tweens
  std::function<void()> on_complete;
};

// Fluent handle on a started tween; every call is a no-op once the tween has ended.
class TweenRef {
 public:
  TweenRef() = default;
  explicit TweenRef(int id) : id_(id) {}
  TweenRef& ease(Ease e);
  TweenRef& delay(double seconds);
  TweenRef& loops(int n, bool yoyo = false);
  TweenRef& on_complete(std::function<void()> fn);
  TweenRef& from(TweenValue v);
  bool running() const;
  int id() const { return id_; }

 private:
  int id_ = 0;
};

class TweenSystem {
 public:
  // Replaces a running tween of the same kind on the object; starts from the current value.
  TweenRef start(Object& o, TweenKind kind, TweenValue to, double seconds, Ease ease = Ease::Default);
  TweenRef move_local(Object& o, Vec3 to, double s, Ease e = Ease::Default) { return start(o, TweenKind::LocalMove, {to.x, to.y, to.z, 0}, s, e); }
  TweenRef move_local(Object& o, Vec2 to, double s, Ease e = Ease::Default) { return start(o, TweenKind::LocalMove, {to.x, to.y, o.local_position().z, 0}, s, e); }
  TweenRef move_world(Object& o, Vec3 to, double s, Ease e = Ease::Default) { return start(o, TweenKind::WorldMove, {to.x, to.y, to.z, 0}, s, e); }
  TweenRef move_world(Object& o, Vec2 to, double s, Ease e = Ease::Default) { return start(o, TweenKind::WorldMove, {to.x, to.y, o.world_position().z, 0}, s, e); }
  TweenRef rotate_local(Object& o, float deg, double s, Ease e = Ease::Default) { return start(o, TweenKind::LocalRotate, {deg, 0, 0, 0}, s, e); }
  TweenRef scale_to(Object& o, Vec2 to, double s, Ease e = Ease::Default) { return start(o, TweenKind::Scale, {to.x, to.y, 0, 0}, s, e); }
  TweenRef fade(Object& o, float alpha, double s, Ease e = Ease::Default) { return start(o, TweenKind::Alpha, {alpha, 0, 0, 0}, s, e); }
  TweenRef color_to(Object& o, Color c, double s, Ease e = Ease::Default) { return start(o, TweenKind::Color, {c.r, c.g, c.b, c.a}, s, e); }
  // The gain of the object's audio source (a fade in or out).
  TweenRef fade_sound(Object& o, float gain, double s, Ease e = Ease::Linear) { return start(o, TweenKind::Volume, {gain, 0, 0, 0}, s, e); }

  // Stops where it is.
  void kill(Object& o, TweenKind kind);
  void kill_all(Object& o);
  // Jumps to the end value (and runs the completion).
  void complete(Object& o, TweenKind kind);
  bool running(const Object& o, TweenKind kind) const;
  Tween* get(int id);
  std::size_t count() const;
  // Step 7.
  void advance(Micros dt);
  // Adds a tween prepared by the caller (scene tweens); returns its id.
  int add(Tween t);
  std::vector<Tween*> with_scene_id(const std::string& id);

  static TweenValue current_value(Object& o, TweenKind kind);
  static void apply(Object& o, TweenKind kind, const TweenValue& v);

 private:
  void finish(Tween& t);
  std::vector<Tween> tweens_;
  std::vector<Tween> added_;  // started while advancing
  int next_id_ = 1;
  bool advancing_ = false;
};

}  // namespace eng
