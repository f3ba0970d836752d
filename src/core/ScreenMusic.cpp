#include "core/ScreenMusic.h"

#include "core/SavedKeys.h"
#include "platform/audio/audio_source.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/tween/tween.h"

namespace {

constexpr const char* kMusicHolder = "BackGround_Sound";  // home's, kept for the run
constexpr const char* kPlayerName = "Screen_Music";

// The track that comes in rises from silence; the one it replaces stops with the scene's cut.
constexpr double kFadeIn = 0.8;

bool music_off() { return eng::engine().prefs().get(SavedKeys::sound_info) == 1; }

void fade_in(eng::AudioSource& a, bool resume) {
  a.set_gain(0);
  resume ? a.resume() : a.play();
  eng::engine().tweens().fade_sound(a.object(), 1, kFadeIn);
}

}  // namespace

void ScreenMusic::on_enable() { ScreenMusicPlayer::instance().enter(*this); }

void ScreenMusic::switch_music(bool on) { ScreenMusicPlayer::instance().switch_music(on); }

eng::AudioSource* ScreenMusic::home_track() {
  eng::Object* holder = eng::engine().find(kMusicHolder);
  int index = eng::engine().prefs().get(SavedKeys::sound_play);
  if (!holder || index < 0) return nullptr;
  eng::Object* child = holder->child(static_cast<std::size_t>(index));
  return child ? child->get<eng::AudioSource>() : nullptr;
}

ScreenMusicPlayer& ScreenMusicPlayer::instance() {
  static eng::Ref<ScreenMusicPlayer> live;
  if (ScreenMusicPlayer* p = live.get()) return *p;
  eng::Engine& e = eng::engine();
  eng::Object& holder = e.create_object(kPlayerName);
  ScreenMusicPlayer& made = holder.add<ScreenMusicPlayer>();
  e.keep_across_loads(&holder);
  live = eng::Ref<ScreenMusicPlayer>(&made);
  return made;
}

eng::AudioSource* ScreenMusicPlayer::own_track() const {
  eng::Object* track = own_.get();
  return track ? track->get<eng::AudioSource>() : nullptr;
}

bool ScreenMusicPlayer::screen_has_own_track() const {
  const ScreenMusic* s = screen_.get();
  return s && s->live() && !s->track.empty();
}

void ScreenMusicPlayer::enter(ScreenMusic& screen) {
  screen_ = eng::Ref<ScreenMusic>(&screen);
  screen_shown_ = true;
  if (screen.carry_on) return;
  if (screen.track.empty()) {
    stop_own();
    resume_home();
    return;
  }
  play_own(screen);
}

// A screen without a ScreenMusic has none of its own: its load leaves the last one gone.
void ScreenMusicPlayer::update() {
  if (!screen_shown_) return;
  if (const ScreenMusic* s = screen_.get(); s && s->live()) return;
  screen_shown_ = false;
  stop_own();
  resume_home();
}

void ScreenMusicPlayer::play_own(const ScreenMusic& screen) {
  pause_home();
  eng::AudioSource* own = own_track();
  if (own && own->clip == screen.track) return;  // the same track goes on from screen to screen
  stop_own();
  if (music_off()) return;
  eng::Object& track = eng::engine().create_object(screen.track, &object());
  own_ = eng::Ref<eng::Object>(&track);
  auto& source = track.add<eng::AudioSource>();
  source.clip = screen.track;
  source.loop = true;
  source.volume = screen.volume;
  fade_in(source, false);
}

void ScreenMusicPlayer::stop_own() {
  eng::Object* track = own_.get();
  if (!track) return;
  own_ = nullptr;
  if (auto* a = track->get<eng::AudioSource>()) a->stop();
  eng::engine().destroy(track);
}

void ScreenMusicPlayer::pause_home() {
  eng::Object* holder = eng::engine().find_quiet(kMusicHolder);
  if (!holder) return;
  for (std::size_t i = 0; i < holder->child_count(); ++i)
    if (auto* a = holder->child(i)->get<eng::AudioSource>(); a && a->is_playing()) {
      a->pause();
      paused_home_ = eng::Ref<eng::AudioSource>(a);
    }
}

// Only a track still paused goes on: home itself may have stopped it and started another since.
void ScreenMusicPlayer::resume_home() {
  eng::AudioSource* a = paused_home_.get();
  paused_home_ = nullptr;
  if (a && a->paused()) fade_in(*a, true);
}

void ScreenMusicPlayer::switch_music(bool on) {
  eng::AudioSource* own = own_track();
  if (!on) {
    if (eng::AudioSource* home = ScreenMusic::home_track()) home->pause();
    if (own) own->pause();
    return;
  }
  // The track this screen plays or carries on; else its own, which did not start while off.
  if (own) {
    own->resume();
    return;
  }
  if (screen_has_own_track()) {
    play_own(*screen_.get());
    return;
  }
  // Goes on from where it was paused; a track that is already sounding is left alone.
  if (eng::AudioSource* home = ScreenMusic::home_track()) home->resume();
}

SALON_REGISTER(ScreenMusic) {
  t.field("track", &ScreenMusic::track).field("volume", &ScreenMusic::volume).field("carry_on", &ScreenMusic::carry_on);
}
SALON_REGISTER(ScreenMusicPlayer) {}
