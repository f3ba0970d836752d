/*
 * Ties text names to the engine's own component classes, one builder chain per class: member
 * pointers become named fields and member functions become named operations. Object::attach asks
 * the registry for a component's type when none is set yet, and Engine::call picks operations by
 * name, so this has to run before components are attached or called that way.
 */
#include "platform/scene/engine_types.h"

#include "platform/audio/audio_source.h"
#include "platform/fx/particles.h"
#include "platform/physics/box_area.h"
#include "platform/render/sprite.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_button.h"

namespace eng {

// Later calls return at once, so several callers may ask for registration without entering a type
// twice. The flag is set before the first builder runs.
void register_engine_types() {
  static bool done = false;
  if (done) return;
  done = true;

  TypeBuilder<Sprite>("Sprite")
      .field("sprite", &Sprite::sprite)
      .field("color", &Sprite::color)
      .field("order", &Sprite::order)
      .field("flip_x", &Sprite::flip_x)
      .field("draw_size", &Sprite::draw_size)
      .field("bleed", &Sprite::bleed)
      .field("mirror_beyond", &Sprite::mirror_beyond);
  // The registered names drop the trailing underscore of the members: "centre" stands for centre_.
  TypeBuilder<BoxArea>("BoxArea")
      .field("centre", &BoxArea::centre_)
      .field("size", &BoxArea::size_)
      .field("trigger", &BoxArea::trigger_);
  TypeBuilder<Camera>("Camera")
      .field("height", &Camera::height)
      .field("main", &Camera::main)
      .field("background", &Camera::background);
  TypeBuilder<Canvas>("Canvas").field("order", &Canvas::order);
  // The registered name is "Text", not the class name TextLabel.
  TypeBuilder<TextLabel>("Text")
      .field("text", &TextLabel::text)
      .field("size", &TextLabel::size)
      .field("color", &TextLabel::color)
      .field("align", &TextLabel::align)
      .field("order", &TextLabel::order);
  TypeBuilder<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("play_on_awake", &AudioSource::play_on_awake)
      .field("volume", &AudioSource::volume)
      .op("Play", &AudioSource::play)
      .op("Stop", &AudioSource::stop);
  // "Play" and "Stop" are also AudioSource's operation names, so one Engine::call on an object
  // carrying both components reaches both.
  TypeBuilder<ParticleEffect>("ParticleEffect")
      .field("kind", &ParticleEffect::kind)
      .field("sprite", &ParticleEffect::sprite)
      .field("rate", &ParticleEffect::rate)
      .field("lifetime", &ParticleEffect::lifetime)
      .field("speed", &ParticleEffect::speed)
      .field("direction", &ParticleEffect::direction)
      .field("spread", &ParticleEffect::spread)
      .field("gravity", &ParticleEffect::gravity)
      .field("size", &ParticleEffect::size)
      .field("area", &ParticleEffect::area)
      .field("duration", &ParticleEffect::duration)
      .field("loop", &ParticleEffect::loop)
      .field("play_on_awake", &ParticleEffect::play_on_awake)
      .field("order", &ParticleEffect::order)
      .field("colors", &ParticleEffect::colors)
      .op("Play", &ParticleEffect::play)
      .op("Stop", &ParticleEffect::stop);
  // Here "op" is a plain data field beside "target"; this chain registers no callable operation.
  TypeBuilder<UIButton>("UIButton")
      .field("interactable", &UIButton::interactable)
      .field("size", &UIButton::size)
      .field("offset", &UIButton::offset)
      .field("target", &UIButton::target)
      .field("op", &UIButton::op);
}

}  // namespace eng
