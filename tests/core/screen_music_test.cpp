// Each screen its own music, against the real scenes: home's track waits paused on a screen with a
// track of its own and goes on from the same place after it; the sound switch acts on the track
// that belongs to the screen; home's own restart of its music is never doubled by a resume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ScreenMusic.h"
#include "harness/game_harness.h"
#include "platform/adsdk/sim.h"
#include "platform/audio/audio_source.h"
#include "platform/log/events.h"
#include "platform/scene/engine.h"

namespace {

struct MusicEvent {
  std::string op, name;
  double t;
};

std::vector<MusicEvent> music_events() {
  std::vector<MusicEvent> out;
  for (const auto& e : eng::events().recorded()) {
    if (e.value("type", "") != "sound") continue;
    std::string name = e.value("name", "");
    if (name.find("_Music") != std::string::npos) out.push_back({e.value("op", ""), name, e.value("t", 0.0)});
  }
  return out;
}

std::string ops(const std::vector<MusicEvent>& events) {
  std::string s;
  for (const auto& e : events) s += e.op + " " + e.name + "; ";
  return s;
}

TEST(ScreenMusic, TheMenusTakeUpHomesTrackWhereTheLevelMapPausedIt) {
  eng::events().clear();
  salon::GameHarness h;
  h.boot(2);
  ASSERT_TRUE(h.run("wait 1.5\ntap Play_Button\nwait 0.5\ntap MatchMode\nwait 4\ntap ~back\nwait 1"));
  ASSERT_TRUE(h.expect("scene == 4"));
  const std::string home = "Home_Music" + std::to_string(h.pref("sound_play") + 1);
  std::vector<MusicEvent> events = music_events();
  // Each change fades: the new track starts before the old one is paused or stopped.
  ASSERT_EQ(ops(events), "play " + home + "; play Match_Music; pause " + home + "; resume " + home + "; stop Match_Music; ");

  eng::AudioSource* track = ScreenMusic::home_track();
  ASSERT_NE(track, nullptr);
  EXPECT_TRUE(track->is_playing());
  EXPECT_FLOAT_EQ(track->gain(), 1);  // faded back in
  const double before_map = events[2].t - events[0].t;
  const double since_back = eng::micros_to_seconds(h.engine().clock().now()) - events[3].t;
  EXPECT_NEAR(track->played(), before_map + since_back, 1e-6);
  EXPECT_GT(events[3].t - events[2].t, 3.0);  // the map's seconds are not counted as played
}

double now(salon::GameHarness& h) { return eng::micros_to_seconds(h.engine().clock().now()); }

float gain_of(eng::AudioSource* a) { return a && a->is_playing() ? a->gain() : 0.0f; }

// Into the level map and back, by game time: the track that goes sinks over 0.6 s while the one
// that comes rises over 0.8 s, then the old one waits paused (home's) or is gone (the map's).
TEST(ScreenMusic, AChangeOfMusicFadesTheOutgoingTrackOutAndTheNewOneIn) {
  salon::GameHarness h;
  h.boot(2);
  ASSERT_TRUE(h.run("wait 1.5\ntap Play_Button\nwait 0.5\ntap MatchMode"));
  while (!ScreenMusicPlayer::instance().own_track()) h.run("frames 1");
  eng::AudioSource* home = ScreenMusic::home_track();
  eng::AudioSource* map = ScreenMusicPlayer::instance().own_track();
  ASSERT_NE(home, nullptr);
  struct Sample {
    double at;
    float home, map;
  };
  auto check = [&h](double from, std::initializer_list<Sample> samples, auto gains) {
    for (const Sample& s : samples) {
      h.wait(from + s.at - now(h));
      auto [out, in] = gains();
      EXPECT_NEAR(out, s.home, 0.04) << "outgoing at " << s.at << " s";
      EXPECT_NEAR(in, s.map, 0.04) << "incoming at " << s.at << " s";
    }
  };
  check(now(h), {{0.0, 1, 0}, {0.3, 0.5, 0.375}, {0.55, 0.083f, 0.69f}, {0.7, 0, 0.875f}, {1.0, 0, 1}},
        [&] { return std::pair{gain_of(home), gain_of(map)}; });
  EXPECT_TRUE(home->paused());

  eng::Ref<eng::Object> map_track(map->owner());
  ASSERT_TRUE(h.run("wait 1\ntap ~back"));
  while (!home->is_playing()) h.run("frames 1");
  check(now(h), {{0.0, 1, 0}, {0.3, 0.5, 0.375}, {1.0, 0, 1}}, [&] {
    eng::AudioSource* m = map_track ? map_track->get<eng::AudioSource>() : nullptr;
    return std::pair{gain_of(m), gain_of(home)};
  });
  EXPECT_FALSE(map_track) << "the map's track is let go once silent";
}

// On the way into the spa the loading screen shows an interstitial: the music waits paused under
// it (the spa's own track too, which starts meanwhile) and comes back, fading in, after it.
TEST(ScreenMusic, TheMusicWaitsPausedUnderAFullScreenAd) {
  salon::GameHarness::Options o;
  o.seed = 5;
  salon::GameHarness h(std::move(o));
  h.boot(2);
  ASSERT_TRUE(h.run("wait 1.5\ntap Play_Button\nwait 0.5\ntap FreeStyle\nwait 0.6\ntap Spa"));
  while (!eng::adsdk::full_screen_ad_shown()) {
    ASSERT_LT(now(h), 30) << "no interstitial on the way";
    h.run("frames 1");
  }
  const double ad_from = now(h);
  h.run("frames 1");
  EXPECT_TRUE(h.expect("sounding BackGround_Sound == 0"));
  EXPECT_TRUE(h.expect("sounding Screen_Music == 0"));
  while (eng::adsdk::full_screen_ad_shown()) {
    EXPECT_TRUE(h.expect("sounding BackGround_Sound == 0"));
    EXPECT_TRUE(h.expect("sounding Screen_Music == 0"));
    h.run("frames 1");
  }
  EXPECT_GT(now(h) - ad_from, 0.2);
  ASSERT_TRUE(h.expect("scene == \"spa\""));
  h.run("frames 1");
  EXPECT_TRUE(h.expect("playing Spa_Music == true"));
  eng::AudioSource* spa = ScreenMusicPlayer::instance().own_track();
  ASSERT_NE(spa, nullptr);
  EXPECT_LT(spa->gain(), 0.1f);
  h.wait(1);
  EXPECT_FLOAT_EQ(spa->gain(), 1);
  EXPECT_TRUE(h.expect("sounding BackGround_Sound == 0"));
}

TEST(ScreenMusic, TheSwitchPausesAndPlaysTheScreensOwnTrack) {
  for (int off_at_entry : {0, 1}) {
    SCOPED_TRACE(off_at_entry ? "music off when the map opened" : "music on when the map opened");
    salon::GameHarness h;
    h.pref("sound_info", off_at_entry);
    h.boot(6);
    EXPECT_TRUE(h.expect("sounding Screen_Music == " + std::to_string(1 - off_at_entry)));
    ASSERT_TRUE(h.run("wait 2"));
    h.pref("sound_info", 1);
    ScreenMusic::switch_music(false);
    EXPECT_TRUE(h.expect("sounding Screen_Music == 0"));
    ASSERT_TRUE(h.run("wait 1"));
    h.pref("sound_info", 0);
    ScreenMusic::switch_music(true);
    EXPECT_TRUE(h.expect("playing Match_Music == true"));
    EXPECT_TRUE(h.expect("sounding Screen_Music == 1"));
    eng::AudioSource* own = ScreenMusicPlayer::instance().own_track();
    ASSERT_NE(own, nullptr);
    // Paused, it goes on from there; never started, it starts at the beginning.
    EXPECT_NEAR(own->played(), off_at_entry ? 0.0 : 2.0, 0.02);
  }
}

// The photo goes home directly: home stops every track and starts a new pick, and the track the
// photo paused is not resumed beside it.
TEST(ScreenMusic, HomesOwnRestartIsNotJoinedByTheTrackItStopped) {
  for (std::uint64_t seed : {1, 2, 3, 4}) {
    salon::GameHarness::Options o;
    o.seed = seed;
    salon::GameHarness h(std::move(o));
    h.boot(2);
    ASSERT_TRUE(h.run("wait 1\nboot 13\nwait 1"));
    EXPECT_TRUE(h.expect("playing Dressup_Music == true")) << seed;
    EXPECT_TRUE(h.expect("sounding BackGround_Sound == 0")) << seed;
    ASSERT_TRUE(h.run("boot 2\nwait 1"));
    EXPECT_TRUE(h.expect("sounding BackGround_Sound == 1")) << seed;
    EXPECT_TRUE(h.expect("sounding Screen_Music == 0")) << seed;
  }
}

}  // namespace
