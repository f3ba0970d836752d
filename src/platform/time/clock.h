#pragma once
#include <cstdint>

namespace eng {

using Micros = std::int64_t;
constexpr Micros kMicrosPerSecond = 1'000'000;

inline Micros seconds_to_micros(double s) { return static_cast<Micros>(s * 1e6 + (s >= 0 ? 0.5 : -0.5)); }
inline double micros_to_seconds(Micros us) { return static_cast<double>(us) / 1e6; }

// Game clock in integer microseconds. A fixed step is a rational number of microseconds
// (1/60 s = 1'000'000/60) so that 60 frames are exactly one second.
class GameClock {
 public:
  void set_fixed_step(Micros numerator, Micros denominator) {
    num_ = numerator; den_ = denominator; fixed_ = true; base_ = now_; base_frame_ = frame_;
  }
  void set_variable() { fixed_ = false; }
  bool fixed() const { return fixed_; }
  // Advances one frame. Variable clocks take the measured step, clamped to 0.1 s.
  void advance(Micros measured = 0) {
    Micros prev = now_;
    ++frame_;
    if (fixed_) {
      now_ = base_ + (frame_ - base_frame_) * num_ / den_;
    } else {
      if (measured < 0) measured = 0;
      if (measured > kMaxStep) measured = kMaxStep;
      now_ += measured;
    }
    dt_ = now_ - prev;
  }
  Micros now() const { return now_; }
  Micros dt() const { return dt_; }
  double seconds() const { return micros_to_seconds(now_); }
  float dt_seconds() const { return static_cast<float>(micros_to_seconds(dt_)); }
  std::int64_t frame() const { return frame_; }
  static constexpr Micros kMaxStep = 100'000;

 private:
  bool fixed_ = true;
  Micros num_ = 1'000'000, den_ = 60;
  Micros now_ = 0, dt_ = 0, base_ = 0;
  std::int64_t frame_ = 0, base_frame_ = 0;
};

}  // namespace eng
