#pragma once
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/sprite.h"
#include "platform/scene/object.h"
#include "platform/time/clock.h"

namespace eng {

// A particle effect: emits while playing; stopping ends emission and live particles fade out.
// Particles are a pure function of their index and the emission times, so every backend draws
// the same thing and headless only keeps the state.
class ParticleEffect : public Component {
 public:
  std::string kind = "sparkle";  // sparkle, confetti, water, fog, coins, bubbles
  SpriteRef sprite = nullptr;
  float rate = 20;        // particles per second
  float lifetime = 1.0f;  // seconds
  float speed = 1.5f;     // world units per second
  float direction = 90;   // degrees, 90 = up
  float spread = 360;     // degrees
  float gravity = 0;      // world units per second squared (negative pulls down)
  float size = 0.15f;     // world units
  Vec2 area{0, 0};        // emission box size
  float duration = 1.0f;  // emission time when not looping
  bool loop = false;
  bool play_on_awake = false;
  int order = 50;
  std::vector<Color> colors;

  void play();
  void stop();
  bool is_playing() const;
  bool emitting() const;
  std::vector<DrawItem> draw_items(bool ui) const;

 protected:
  void on_state_changed() override;

 private:
  bool started_ = false;
  bool stopped_ = true;
  bool awake_done_ = false;
  Micros start_ = 0;
  Micros stop_ = 0;
};

}  // namespace eng
