/*
 * Starts popup moves as local-space tweens. The versions taking a name find the object and pass it
 * to those taking an object, while show and hide add the sound cue.
 */
#include "core/PopupSlide.h"

#include "core/SceneObjects.h"
#include "core/SoundCues.h"
#include "platform/scene/engine.h"

namespace PopupSlide {

eng::TweenRef slide_in(eng::Object& popup, eng::Vec2 place) {
  return eng::engine().tweens().move_local(popup, place, kSeconds, kShowEase);
}

eng::TweenRef slide_out(eng::Object& popup, eng::Vec2 rest) {
  return eng::engine().tweens().move_local(popup, rest, kSeconds, kHideEase);
}

eng::TweenRef slide_in(std::string_view popup, eng::Vec2 place) {
  eng::Object* o = SceneObjects::object(popup);
  return o ? slide_in(*o, place) : eng::TweenRef();
}

eng::TweenRef slide_out(std::string_view popup, eng::Vec2 rest) {
  eng::Object* o = SceneObjects::object(popup);
  return o ? slide_out(*o, rest) : eng::TweenRef();
}

eng::TweenRef show(std::string_view popup, eng::Vec2 place) {
  eng::TweenRef t = slide_in(popup, place);
  // The cue is requested as soon as the tween is created, not when the 0.3-second slide ends.
  SoundCues::play(kShowSound);
  return t;
}

eng::TweenRef hide(std::string_view popup, eng::Vec2 rest) {
  eng::TweenRef t = slide_out(popup, rest);
  SoundCues::play(kHideSound);
  return t;
}

}  // namespace PopupSlide
