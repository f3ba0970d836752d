// Each screen its own music, against the real scenes: home's track waits paused on a screen with a
// track of its own and goes on from the same place after it; the sound switch acts on the track
// that belongs to the screen; home's own restart of its music is never doubled by a resume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ScreenMusic.h"
#include "harness/game_harness.h"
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
  ASSERT_EQ(ops(events), "play " + home + "; pause " + home + "; play Match_Music; stop Match_Music; resume " + home + "; ");

  eng::AudioSource* track = ScreenMusic::home_track();
  ASSERT_NE(track, nullptr);
  EXPECT_TRUE(track->is_playing());
  EXPECT_FLOAT_EQ(track->gain(), 1);  // faded back in
  const double before_map = events[1].t - events[0].t;
  const double since_back = eng::micros_to_seconds(h.engine().clock().now()) - events[4].t;
  EXPECT_NEAR(track->played(), before_map + since_back, 1e-6);
  EXPECT_GT(events[4].t - events[1].t, 3.5);  // the map's seconds are not counted as played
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
