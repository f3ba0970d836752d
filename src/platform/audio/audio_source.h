#pragma once
#include <string>

#include "platform/scene/object.h"
#include "platform/time/clock.h"

namespace eng {

// Plays one clip from the sound manifest; state is kept in game time, so a game without a
// sound device behaves the same, silently.
class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;
  std::string clip;   // sound name; empty: the object's own name
  bool loop = false;
  bool play_on_awake = false;
  float volume = 1;
  // When set, the sound played instead of the clip: one of its takes. The game and the log
  // still see the clip's name.
  std::string take;

  void play();
  void stop();
  void pause();
  void resume();
  bool is_playing() const;
  // A fade's share of `volume`, 0..1 (the volume tween moves it); back to 1 when stopped, so a
  // source played again starts at its own volume.
  float gain() const { return gain_; }
  void set_gain(float g);
  bool paused() const { return paused_; }
  // Game seconds played since it started, pauses left out: where a paused source goes on from.
  double played() const;
  const std::string& clip_name() const { return clip.empty() && owner() ? owner()->name : clip; }
  int channel() const { return channel_; }

 protected:
  void on_state_changed() override;

 private:
  double length() const;
  int channel_;
  float gain_ = 1;
  bool playing_ = false, paused_ = false, awake_done_ = false;
  Micros started_ = 0, paused_at_ = 0;
};

// Background state of the sound system.
class AudioSystem {
 public:
  bool muted = false;  // set by settings; state still advances
  int next_channel() { return ++channels_; }

 private:
  int channels_ = 0;
};

}  // namespace eng
