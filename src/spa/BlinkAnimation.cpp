/*
 * Plays a list of sprites as timed routines, forward on the component's own object or backward on
 * an object looked up by name. Looping is done by a finished forward run starting a new one.
 */
#include "spa/BlinkAnimation.h"

#include "platform/render/sprite.h"
#include "platform/scene/engine.h"

namespace {
void show_frame(eng::Object* o, eng::SpriteRef frame) {
  if (!o) return;
  if (auto* s = o->get<eng::Sprite>()) s->sprite = frame;
}
}  // namespace

void BlinkAnimation::start() { start_routine(forward()); }

void BlinkAnimation::statCardAnimation() { start_routine(forward()); }

void BlinkAnimation::repeatAnimation(const std::string& name) { start_routine(backward(name)); }

eng::Routine BlinkAnimation::forward() {
  for (std::size_t i = 0; i < animArray.size(); ++i) {
    co_await eng::wait(time);
    show_frame(&object(), animArray[i]);
  }
  // An empty looping list would restart without ever waiting.
  if (loop && !animArray.empty()) start_routine(forward());
}

// `name` is taken by value because the routine outlives the caller's string. Three frames are
// shown as 2, 1, 0; an empty list ends at once.
eng::Routine BlinkAnimation::backward(std::string name) {
  for (std::size_t i = animArray.size(); i-- > 0;) {
    co_await eng::wait(time);
    show_frame(eng::engine().find(name), animArray[i]);
  }
}

SALON_REGISTER(BlinkAnimation) {
  t.field("animArray", &BlinkAnimation::animArray)
      .field("time", &BlinkAnimation::time)
      .field("loop", &BlinkAnimation::loop)
      .op("statCardAnimation", &BlinkAnimation::statCardAnimation);
}
