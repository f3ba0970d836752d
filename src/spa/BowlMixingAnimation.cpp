/*
 * Steps a named sprite through a list of frames at a fixed interval, mirroring it briefly after
 * each frame, and can then slide one object out and another in. StartAnimation launches the repeat
 * routine, which calls Animate after each wait; Animate sets the frame, starts a shake and
 * advances counterOfLimit. CompleteAnimation does nothing until that counter equals limit. start()
 * sets it back to 0 but StartAnimation does not, so a restart goes on from the frame reached.
 */
#include "spa/BowlMixingAnimation.h"

#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "figure/Drag.h"

namespace {
constexpr double kFadeIn = 0.5;
constexpr double kShakeHalf = 0.5;
constexpr double kOutDelay = 2.0;
constexpr double kInDelay = 2.5;
constexpr float kOutX = 20;  // far off to the right
}  // namespace

void BowlMixingAnimation::start() {
  counterOfLimit = 0;
  Flag = true;
  limit = static_cast<int>(animArray.size());
}

eng::Sprite* BowlMixingAnimation::target() const {
  eng::Object* o = eng::engine().find(NameOfSprite);
  return o ? o->get<eng::Sprite>() : nullptr;
}

void BowlMixingAnimation::StartAnimation() {
  if (!Flag) return;
  // The routine keeps the generation it was started in; StopAnimation raises the number, so a
  // routine still waiting ends when it wakes, even if a new one has started by then.
  start_routine(repeat(generation_));
  if (eng::Object* o = eng::engine().find(NameOfSprite)) eng::engine().tweens().fade(*o, 1, kFadeIn);
  Flag = false;
}

eng::Routine BowlMixingAnimation::repeat(int generation) {
  // Keeps calling after the last frame, as a repeating timer would; Animate ignores those calls.
  while (generation == generation_) {
    co_await eng::wait(waitInSeconds);
    if (generation != generation_) break;
    Animate();
  }
}

void BowlMixingAnimation::Animate() {
  if (counterOfLimit >= limit) return;
  if (auto* s = target()) s->sprite = animArray[static_cast<std::size_t>(counterOfLimit)];
  ShakeLayer();
  ++counterOfLimit;
}

void BowlMixingAnimation::ShakeLayer() { start_routine(shake()); }

eng::Routine BowlMixingAnimation::shake() {
  co_await eng::wait(kShakeHalf);
  // Looked up again after each wait, since the object may be gone by then.
  if (auto* s = target()) s->flip_x = true;
  co_await eng::wait(kShakeHalf);
  if (auto* s = target()) s->flip_x = false;
}

void BowlMixingAnimation::StopAnimation() {
  ++generation_;
  Flag = true;
}

void BowlMixingAnimation::CompleteAnimation(const std::string& outObj, const std::string& inObj, float inObjPosX,
                                            float inObjPosY, float moveDuration) {
  // With 3 frames this passes only after the third Animate, when the counter is 3.
  if (counterOfLimit != limit) return;
  auto& e = eng::engine();
  if (eng::Object* out = e.find(outObj)) {
    if (auto* d = out->get<Drag>()) out->remove_component(d);
    e.tweens().move_world(*out, eng::Vec2{kOutX, out->world_position().y}, moveDuration).delay(kOutDelay);
  }
  if (eng::Object* in = e.find(inObj))
    e.tweens().move_local(*in, eng::Vec2{inObjPosX, inObjPosY}, moveDuration).delay(kInDelay);
}

SALON_REGISTER(BowlMixingAnimation) {
  t.field("animArray", &BowlMixingAnimation::animArray)
      .field("NameOfSprite", &BowlMixingAnimation::NameOfSprite)
      .field("waitInSeconds", &BowlMixingAnimation::waitInSeconds)
      .op("StartAnimation", &BowlMixingAnimation::StartAnimation)
      .op("Animate", &BowlMixingAnimation::Animate)
      .op("ShakeLayer", &BowlMixingAnimation::ShakeLayer)
      .op("StopAnimation", &BowlMixingAnimation::StopAnimation);
}
