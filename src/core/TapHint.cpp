/*
 * Turns the press of a button into a timed look. update() watches the held state of the object's
 * UI button, or else of its scene button, and each change from up to down starts show(), a routine
 * that waits, plays the cue and tweens `bounce` and `glow`. start() has to read the rest scale
 * first, since every jump grows from it and settles back to it.
 */
#include "core/TapHint.h"

#include "core/SceneButton.h"
#include "core/SoundCues.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_button.h"

namespace {
constexpr double kJump = 0.12, kSettle = 0.35;
constexpr double kGlowUp = 0.15, kGlowHold = 0.5, kGlowDown = 0.6;
constexpr int kGlowFlashes = 2;
}  // namespace

void Tap_Hint::start() {
  if (eng::Object* b = bounce.get()) bounce_rest_ = b->local_scale();
}

void Tap_Hint::update() {
  bool held = false;
  if (auto* ui = object().get<eng::UIButton>()) held = ui->pressed;
  else if (auto* sb = object().get<SceneButton>()) held = sb->button_down();
  // Only the change counts, so a long hold shows the hint once.
  if (held && !held_) start_routine(show());
  held_ = held;
}

eng::Routine Tap_Hint::show() {
  auto& tweens = eng::engine().tweens();
  if (delay > 0) co_await eng::wait(delay);
  if (!sound.empty()) SoundCues::play(sound);
  // The jump and the first flash start together; a tween of one kind replaces the last, so each
  // next move waits for the one before.
  if (eng::Object* b = bounce.get()) tweens.scale_to(*b, bounce_rest_ * bounce_scale, kJump, eng::Ease::OutQuad);
  if (eng::Object* g = glow.get()) tweens.fade(*g, 1, kGlowUp);
  co_await eng::wait(kJump);
  // The reference is asked again after the wait, so one that has become null meanwhile is skipped.
  if (eng::Object* b = bounce.get()) tweens.scale_to(*b, bounce_rest_, kSettle, eng::Ease::OutBack);
  // The jump has used 0.12 s, so 0.15 + 0.5 - 0.12 = 0.53 s remain before the first fade.
  co_await eng::wait(kGlowUp + kGlowHold - kJump);
  for (int i = 0; i < kGlowFlashes; ++i) {
    // The first flash was already raised together with the jump.
    if (i > 0) {
      if (eng::Object* g = glow.get()) tweens.fade(*g, 1, kGlowUp);
      co_await eng::wait(kGlowUp + kGlowHold);
    }
    if (eng::Object* g = glow.get()) tweens.fade(*g, 0, kGlowDown);
    co_await eng::wait(kGlowDown);
  }
}

SALON_REGISTER(Tap_Hint) {
  t.field("glow", &Tap_Hint::glow)
      .field("bounce", &Tap_Hint::bounce)
      .field("bounce_scale", &Tap_Hint::bounce_scale)
      .field("delay", &Tap_Hint::delay)
      .field("sound", &Tap_Hint::sound);
}
