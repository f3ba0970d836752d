/*
 * Each run waits, shows the sprite, waits, hides it and starts the next run, making a cycle of 1.2
 * s.
 */
#include "spa/Blink_Eyes.h"

#include "platform/render/sprite.h"
#include "platform/scene/registry.h"

void Blink_Eyes::start() { start_routine(blink()); }

eng::Routine Blink_Eyes::blink() {
  co_await eng::wait(kTurn);
  if (auto* s = object().get<eng::Sprite>()) s->set_enabled(true);
  co_await eng::wait(kTurn);
  if (auto* s = object().get<eng::Sprite>()) s->set_enabled(false);
  start_routine(blink());
}

SALON_REGISTER(Blink_Eyes) {}
