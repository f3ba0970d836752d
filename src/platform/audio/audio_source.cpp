#include "platform/audio/audio_source.h"

#include "platform/backend/backend.h"
#include "platform/log/events.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"

namespace eng {

namespace {
Micros now() { return Engine::current() ? engine().clock().now() : 0; }
void send(SoundCommand c) {
  if (Engine* e = Engine::current(); e && e->backend()) e->backend()->sound(c);
}
}  // namespace

AudioSource::AudioSource() : channel_(Engine::current() ? engine().audio().next_channel() : 0) {}

// A loop or a paused clip that goes with its object would sound on, or hold its channel, for good;
// a clip playing once is left to end on its own.
AudioSource::~AudioSource() {
  if (playing_ && (loop || paused_)) stop();
}

void AudioSource::on_state_changed() {
  // The latch makes play_on_awake work once, the first time the object is live, and not on later
  // state changes.
  if (!awake_done_ && live()) {
    awake_done_ = true;
    if (play_on_awake) play();
  }
}

double AudioSource::length() const {
  Engine* e = Engine::current();
  if (!e) return 0;
  const SoundDef* d = e->sounds().by_name(take.empty() ? clip_name() : take);
  return d ? d->length : 0.5;  // an unknown clip still takes a short moment
}

void AudioSource::play() {
  // Played again while paused, a source goes on from where it was.
  if (paused_) {
    resume();
    return;
  }
  playing_ = true;
  paused_ = false;
  started_ = now();
  // A spoken cue is heard in the game's language (its take, when one is chosen); the event names
  // the cue as the scene does.
  const std::string& clip = take.empty() ? clip_name() : take;
  const SoundDef* heard = Engine::current() ? engine().sounds().by_name(clip) : nullptr;
  send({SoundCommand::Op::Play, channel_, heard ? heard->name : clip, loop, volume * gain_});
  events().emit("sound", "play", {{"name", clip_name()}});
}

void AudioSource::stop() {
  if (!playing_) return;
  playing_ = false;
  paused_ = false;
  gain_ = 1;
  send({SoundCommand::Op::Stop, channel_, clip_name()});
  events().emit("sound", "stop", {{"name", clip_name()}});
}

void AudioSource::pause() {
  if (!is_playing() || paused_) return;
  paused_ = true;
  paused_at_ = now();
  send({SoundCommand::Op::Pause, channel_, clip_name()});
  events().emit("sound", "pause", {{"name", clip_name()}});
}

void AudioSource::resume() {
  if (!paused_) { if (!is_playing()) play(); return; }
  paused_ = false;
  // Moves the start forward by the length of the pause: started at 10, paused at 12 and resumed at
  // 20 gives 18, so 2 seconds count as played.
  started_ += now() - paused_at_;
  send({SoundCommand::Op::Resume, channel_, clip_name()});
  events().emit("sound", "resume", {{"name", clip_name()}});
}

void AudioSource::set_gain(float g) {
  g = g < 0 ? 0 : g > 1 ? 1 : g;
  if (g == gain_) return;
  gain_ = g;
  if (playing_) send({SoundCommand::Op::Volume, channel_, clip_name(), loop, volume * gain_});
}

double AudioSource::played() const {
  if (!playing_) return 0;
  return micros_to_seconds((paused_ ? paused_at_ : now()) - started_);
}

bool AudioSource::is_playing() const {
  if (!playing_ || paused_) return false;
  if (loop) return true;
  return now() < started_ + seconds_to_micros(length());
}

}  // namespace eng
