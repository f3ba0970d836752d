#include "core/ScreenMusic.h"

#include <algorithm>

#include "core/SavedKeys.h"
#include "platform/adsdk/sim.h"
#include "platform/audio/audio_source.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/tween/tween.h"

namespace {

constexpr const char* kMusicHolder = "BackGround_Sound";  // home's, kept for the run
constexpr const char* kPlayerName = "Screen_Music";

// The track that comes in rises from silence while the one it replaces sinks into it.
constexpr double kFadeIn = 0.8;
constexpr double kFadeOut = 0.6;

bool music_off() { return eng::engine().prefs().get(SavedKeys::sound_info) == 1; }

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
  if (eng::adsdk::full_screen_ad_shown()) {
    hush_under_ad();
  } else if (under_ad_) {
    back_after_ad();
  }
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
  // Back to a screen whose track is still fading out: it comes back up from there.
  for (const auto& child : object().children())
    if (auto* leaving = child->get<eng::AudioSource>(); leaving && !child->destroy_pending() &&
                                                        leaving->clip == screen.track && leaving->is_playing()) {
      own_ = eng::Ref<eng::Object>(child.get());
      fade_in(*leaving);
      return;
    }
  eng::Object& track = eng::engine().create_object(screen.track, &object());
  own_ = eng::Ref<eng::Object>(&track);
  auto& source = track.add<eng::AudioSource>();
  source.clip = screen.track;
  source.loop = true;
  source.volume = screen.volume;
  fade_in(source);
}

void ScreenMusicPlayer::stop_own() {
  eng::Object* track = own_.get();
  if (!track) return;
  own_ = nullptr;
  auto* a = track->get<eng::AudioSource>();
  if (a && a->is_playing()) {
    fade_out(*a, true);
    return;
  }
  if (a) a->stop();
  eng::engine().destroy(track);
}

void ScreenMusicPlayer::pause_home() {
  eng::Object* holder = eng::engine().find_quiet(kMusicHolder);
  if (!holder) return;
  for (std::size_t i = 0; i < holder->child_count(); ++i) {
    auto* a = holder->child(i)->get<eng::AudioSource>();
    if (!a) continue;
    // Paused for an ad, it now waits for the screen instead.
    auto hushed = std::find(hushed_.begin(), hushed_.end(), eng::Ref<eng::AudioSource>(a));
    if (hushed != hushed_.end()) {
      hushed_.erase(hushed);
      paused_home_ = eng::Ref<eng::AudioSource>(a);
    } else if (a->is_playing()) {
      fade_out(*a, false);
      paused_home_ = eng::Ref<eng::AudioSource>(a);
    }
  }
}

// Only a track still paused (or on its way out) goes on: home itself may have stopped it and
// started another since.
void ScreenMusicPlayer::resume_home() {
  eng::AudioSource* a = paused_home_.get();
  paused_home_ = nullptr;
  if (a && (a->paused() || a->is_playing())) fade_in(*a);
}

unsigned ScreenMusicPlayer::next_turn(const eng::AudioSource& a) { return ++turns_[a.channel()]; }

void ScreenMusicPlayer::fade_in(eng::AudioSource& a) {
  next_turn(a);  // a fade-out on its way stands down
  if (!a.is_playing()) {
    a.set_gain(0);
    a.play();  // a paused source goes on from where it was
  }
  if (under_ad_) {
    a.pause();
    hushed_.emplace_back(&a);
    return;
  }
  eng::engine().tweens().fade_sound(a.object(), 1, kFadeIn * (1 - a.gain()));
}

void ScreenMusicPlayer::fade_out(eng::AudioSource& a, bool then_stop) {
  eng::engine().tweens().fade_sound(a.object(), 0, kFadeOut * a.gain());
  start_routine(silence(eng::Ref<eng::AudioSource>(&a), then_stop, next_turn(a)));
}

eng::Routine ScreenMusicPlayer::silence(eng::Ref<eng::AudioSource> a, bool then_stop, unsigned turn) {
  co_await eng::wait(kFadeOut);
  eng::AudioSource* s = a.get();
  if (!s || turns_[s->channel()] != turn) co_return;
  if (then_stop) {
    s->stop();
    eng::engine().destroy(s->owner());
  } else {
    s->pause();
  }
}

// Whatever music sounds when a full-screen ad comes waits paused under it; a track on its way
// out goes at once.
void ScreenMusicPlayer::hush_under_ad() {
  under_ad_ = true;
  auto hush = [this](eng::AudioSource& a) {
    if (!a.is_playing()) return;
    next_turn(a);
    a.pause();
    hushed_.emplace_back(&a);
  };
  for (const auto& child : object().children()) {
    auto* a = child->get<eng::AudioSource>();
    if (!a || child->destroy_pending()) continue;
    if (child.get() == own_.get()) {
      hush(*a);
    } else if (a->is_playing()) {
      a->stop();
      eng::engine().destroy(child.get());
    }
  }
  if (eng::Object* holder = eng::engine().find_quiet(kMusicHolder))
    for (std::size_t i = 0; i < holder->child_count(); ++i) {
      auto* a = holder->child(i)->get<eng::AudioSource>();
      if (!a) continue;
      if (a != paused_home_.get()) {
        hush(*a);
      } else if (a->is_playing()) {  // on its way to waiting for the screen: it waits now
        next_turn(*a);
        a->pause();
      }
    }
}

void ScreenMusicPlayer::back_after_ad() {
  under_ad_ = false;
  std::vector<eng::Ref<eng::AudioSource>> hushed = std::move(hushed_);
  hushed_.clear();
  for (const auto& ref : hushed)
    if (eng::AudioSource* a = ref.get(); a && a->paused()) fade_in(*a);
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
