#pragma once
// Each screen its own music. A scene that has a track of its own carries a ScreenMusic naming it:
// while that screen is shown the home track (the kept music holder's) is paused, and the next
// screen without a track of its own lets it go on from where it was. The loading screen carries
// on whatever plays, so a trip through it changes the music once.
//
// The tracks play on a kept object, "Screen_Music", on a child named after the track. With the
// music switched off ("sound_info" = 1) a screen's own track does not start. A change of music
// fades the track that goes out and the one that comes in; under a full-screen ad the music waits
// paused and comes back after it.
#include <map>
#include <string>
#include <vector>

#include "platform/scene/object.h"
#include "platform/time/routine.h"

namespace eng {
class AudioSource;
}

class ScreenMusic : public eng::Behaviour {
 public:
  std::string track;      // the screen's own track; empty: the home track plays here
  float volume = 0.8f;
  bool carry_on = false;  // keeps what plays (a screen passed through on the way)

  // The sound switch: off pauses the music that plays; on plays what belongs to the screen.
  static void switch_music(bool on);
  // The home screen's track that "sound_play" names on the kept music holder; null when none.
  static eng::AudioSource* home_track();

 protected:
  void on_enable() override;
};

// Keeps the screen's own track playing and the home track paused for as long as a ScreenMusic
// with a track is in play; made on first use and kept for the run.
class ScreenMusicPlayer : public eng::Behaviour {
 public:
  static ScreenMusicPlayer& instance();
  void enter(ScreenMusic& screen);
  void switch_music(bool on);
  // The screen's own track, when one is playing or paused.
  eng::AudioSource* own_track() const;

 protected:
  void update() override;

 private:
  void play_own(const ScreenMusic& screen);
  void stop_own();
  void pause_home();
  void resume_home();
  bool screen_has_own_track() const;
  void fade_in(eng::AudioSource& a);
  // Down to silence, then paused (or stopped and its object let go), unless faded in meanwhile.
  void fade_out(eng::AudioSource& a, bool then_stop);
  eng::Routine silence(eng::Ref<eng::AudioSource> a, bool then_stop, unsigned turn);
  unsigned next_turn(const eng::AudioSource& a);
  void hush_under_ad();
  void back_after_ad();

  eng::Ref<ScreenMusic> screen_;
  eng::Ref<eng::Object> own_;  // the screen's own track, child of this object
  bool screen_shown_ = false;
  eng::Ref<eng::AudioSource> paused_home_;  // paused here, so it goes on here
  std::map<int, unsigned> turns_;             // by channel: the latest fade asked for
  bool under_ad_ = false;
  std::vector<eng::Ref<eng::AudioSource>> hushed_;  // paused for the ad, to come back after it
};
