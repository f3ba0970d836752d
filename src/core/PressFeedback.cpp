/*
 * Polls the button each frame and acts only when its held state changes, starting one scale tween
 * and, on a press, one sound.
 */
#include "core/PressFeedback.h"

#include "core/SoundCues.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_button.h"

void PressFeedback::update() {
  auto* button = object().get<eng::UIButton>();
  // A button that stops being interactable while held counts as released, so it shrinks back.
  bool held = button && button->pressed && button->interactable;
  if (held == held_) return;
  held_ = held;
  eng::Object& o = object();
  if (held) {
    rest_ = o.local_scale();
    eng::engine().tweens().scale_to(o, rest_ * press_scale, scale_time);
    if (cue.empty()) SoundCues::button_sound();
    else SoundCues::play(cue);
  } else {
    eng::engine().tweens().scale_to(o, rest_, scale_time);
  }
}

SALON_REGISTER(PressFeedback) {
  t.field("cue", &PressFeedback::cue).field("press_scale", &PressFeedback::press_scale).field("scale_time", &PressFeedback::scale_time);
}
