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

// A tween as a caller prepares it (scene tweens); the system keeps it in its own arrays.
struct Tween {
  Ref<Object> target;
  TweenKind kind = TweenKind::LocalMove;
  Ease ease = Ease::Default;
  Micros duration = 0, delay = 0;
  TweenValue from{}, to{};
  bool from_set = false;   // otherwise taken from the target when the tween starts moving
  int loops = 1;           // -1 forever
  bool yoyo = false;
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

// Running tweens live in two parallel arrays: one dense record a tween of all the advance reads
// and writes, walked front to back every frame, and what only a start, an end or a lookup needs.
// Targets are held by plain pointer, checked against their handles only after an object was freed.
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
  std::size_t count() const;
  // Step 7.
  void advance(Micros dt);
  // Adds a tween prepared by the caller (scene tweens); returns its id.
  int add(Tween t);

  // By id (0 or an ended tween: not running, and the setters do nothing).
  bool running(int id) const;
  bool paused(int id) const;
  void set_paused(int id, bool on);
  void stop(int id);
  void set_ease(int id, Ease e);
  void set_delay(int id, Micros delay);
  void set_loops(int id, int loops, bool yoyo);
  void set_from(int id, TweenValue from);
  void set_on_complete(int id, std::function<void()> fn);

  static TweenValue current_value(Object& o, TweenKind kind);
  static void apply(Object& o, TweenKind kind, const TweenValue& v);

 private:
  enum Flag : std::uint8_t { kFromSet = 1, kYoyo = 2, kPaused = 4, kDone = 8 };
  // All the advance touches, in 88 bytes.
  struct Motion {
    Object* target = nullptr;
    Micros duration = 0, delay = 0, elapsed = 0;
    double per_micro = 0;  // 1 / duration: a product instead of a quotient every step
    TweenValue from{}, to{};
    std::int32_t loops = 1, loop_index = 0;
    TweenKind kind = TweenKind::LocalMove;
    Ease ease = Ease::Default;
    std::uint8_t flags = 0;
    bool done() const { return flags & kDone; }
    bool reversed() const { return (flags & kYoyo) && (loop_index % 2 == 1); }
  };
  struct Extra {
    int id = 0;
    Ref<Object> target;  // tells a freed target
    std::string scene_id;
    std::function<void()> on_complete;
  };
  static constexpr std::size_t kNone = ~std::size_t{0};
  // Ends the tweens whose object was freed since the last look.
  void forget_freed() const;
  // The tween with this id that has not ended, or kNone.
  std::size_t index_of(int id) const;
  void end(std::size_t i) const;
  // Sets the end value, ends the tween and runs its completion.
  void finish(std::size_t i);

  mutable std::vector<Motion> motions_;
  std::vector<Extra> extras_;
  mutable std::size_t ended_ = 0;  // ended tweens not yet taken out
  mutable std::uint64_t freed_seen_ = 0;
  int next_id_ = 1;
};

}  // namespace eng
