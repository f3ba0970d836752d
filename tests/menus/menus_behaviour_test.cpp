// Home's track pick and the screens' answers to bad input: a missing cue or object is logged once
// and the screen goes on, a link that is not https is refused, and an unexpected saved value
// leaves its switch alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "harness/game_harness.h"
#include "helpers/scene_json.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/object.h"

namespace fs = std::filesystem;

namespace {

// Runs whole game sessions through the harness and judges them by saved prefs, log lines, opened
// links and object states. Bad content comes from a temporary copy of the scene folder, handed
// over in the options before the harness is built; bad saved values are written before boot. The
// folder object is declared ahead of the harness, so it is destroyed after it.
int lines_containing(const salon::GameHarness& h, const std::string& text) {
  // Held in a local so that begin and end belong to the same list.
  auto lines = h.log_lines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// A copy of the scene folder with one scene file changed.
class SpoiltScenes {
 public:
  // Must be made inside a running test, since the folder takes that test's name to keep tests
  // apart.
  SpoiltScenes(const std::string& file, const std::function<void(nlohmann::json&)>& spoil) {
    dir_ = fs::temp_directory_path() / ("salon-menus-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left: fs::copy without options fails on a file that
    // already exists.
    fs::remove_all(dir_);
    fs::copy(fs::path(SALON_SOURCE_DIR) / "scenes", dir_);
    std::ifstream in(dir_ / file);
    nlohmann::json doc = nlohmann::json::parse(in);
    // Closed before the same path is opened again for writing.
    in.close();
    spoil(doc);
    // The unnamed stream is flushed and closed at the end of this statement, so the file is
    // complete before a harness reads it.
    std::ofstream(dir_ / file) << doc.dump(1);
  }
  ~SpoiltScenes() { fs::remove_all(dir_); }
  const fs::path& dir() const { return dir_; }

 private:
  // Owned by this object: the destructor deletes the folder with everything in it.
  fs::path dir_;
};

using test::find_named;

TEST(HomeMusic, EveryTrackCanBePickedAndTheSavedIndexNamesThePlayingOne) {
  std::set<int> picked;
  // Stops as soon as all three tracks have turned up and gives up after 30 seeds, when the final
  // comparison fails.
  for (std::uint64_t seed = 1; seed <= 30 && picked.size() < 3; ++seed) {
    salon::GameHarness::Options o;
    o.seed = seed;
    salon::GameHarness h(std::move(o));
    h.boot(2);
    int track = h.pref("sound_play");
    ASSERT_GE(track, 0);
    ASSERT_LE(track, 2);
    picked.insert(track);
    // Exactly one child may play: with track 1 saved, #0 and #2 must be silent and #1 sounding.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(h.playing("BackGround_Sound/#" + std::to_string(i)), i == track) << "seed " << seed << ", track " << i;
  }
  EXPECT_EQ(picked, (std::set<int>{0, 1, 2}));
}

TEST(MenusBadInput, AMissingCueOrObjectIsLoggedOnceAndTheScreenGoesOn) {
  SpoiltScenes scenes("04_mode_selection.json", [](nlohmann::json& d) {
    auto& cues = (*find_named(d["objects"], "Sounds"))["children"];
    // Goes by position, so the cue has to stay first in the list.
    cues.erase(cues.begin());  // PopUp_Sound
  });
  salon::GameHarness::Options o;
  o.scenes = scenes.dir();
  salon::GameHarness h(std::move(o));
  h.boot(4);  // straight in: no music holder from home either
  // The second round meets the same missing objects again, which is what makes the counts of 1
  // below mean "once" and not "once per opening".
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(h.run("tap ~setting\nwait 0.6\ntap ~sound_btn\ntap ~sound_btn\ntap ~cross_btn\nwait 0.6"));
    EXPECT_FALSE(h.active("Setting_Panel")) << round;
    EXPECT_TRUE(h.enabled("FreeStyle")) << round;
  }
  EXPECT_EQ(lines_containing(h, "missing scene object 'PopUp_Sound'"), 1);
  EXPECT_EQ(lines_containing(h, "missing scene object 'BackGround_Sound'"), 1);
  EXPECT_EQ(h.pref("sound_info"), 0);  // toggled four times
}

TEST(ConsentSplash, ThePolicyButtonOpensThePageEachTimeAndNeverAccepts) {
  salon::GameHarness h;
  h.boot(1);
  ASSERT_TRUE(h.run("tap ~Policy\ngate right\ntap ~Policy\ngate right\ntap ~Policy\ngate right\nwait 7"));
  // Three equal entries: one opening for each tap, none dropped or doubled.
  EXPECT_EQ(h.urls(), std::vector<std::string>(3, "https://vantorstudio.com/privacy-policy"));
  EXPECT_EQ(h.pref("accept"), 0);
  EXPECT_TRUE(h.active("Policy_Panel"));
  EXPECT_EQ(h.scene(), 1);
}

TEST(MenusBadInput, APrivacyAddressThatIsNotHttpsIsRefused) {
  SpoiltScenes scenes("01_consent.json", [](nlohmann::json& d) {
    (*find_named(d["objects"], "Splash"))["components"][0]["url"] = "http://vantorstudio.com/privacy";
  });
  salon::GameHarness::Options o;
  o.scenes = scenes.dir();
  salon::GameHarness h(std::move(o));
  h.boot(1);
  ASSERT_TRUE(h.run("tap ~Policy\nwait 0.1"));
  EXPECT_TRUE(h.urls().empty());
  // The refusal leaves a trace in the log, so an empty list of links isn't just a tap that missed.
  EXPECT_EQ(lines_containing(h, "link refused"), 1);
  EXPECT_EQ(h.pref("accept"), 0);
  EXPECT_TRUE(h.active("Policy_Panel"));
}

TEST(MenusBadInput, AnUnexpectedSavedSettingLeavesItsSwitchAlone) {
  struct Case {
    const char* key;
    const char* other_key;
    const char* op;
    const char* other_op;
    const char* button;
  };
  // The rows mirror each other: each setting takes one turn holding the bad value while the other
  // is the healthy one.
  const Case cases[] = {
      {"sound_info", "voiceover_info", "sound_btn", "voiceover_btn", "Sound_Button"},
      {"voiceover_info", "sound_info", "voiceover_btn", "sound_btn", "VoiceOver_Button"},
  };
  for (const Case& c : cases) {
    salon::GameHarness h;
    // Set before boot so the game starts with it; 7 is neither of the values 0 and 1 that the
    // switch toggles between.
    h.pref(c.key, 7);
    h.boot(2);
    ASSERT_TRUE(h.run("wait 1.5\ntap Play_Button\nwait 0.5\ntap ~setting\nwait 0.6"));
    EXPECT_EQ(h.sprite(c.button), "on") << c.key << ": shown as authored";
    ASSERT_TRUE(h.run(std::string("tap ~") + c.op + "\ntap ~" + c.op));
    EXPECT_EQ(h.pref(c.key), 7) << c.key;
    EXPECT_EQ(h.sprite(c.button), "on") << c.key;
    // The music goes on, and the other switch still works.
    EXPECT_TRUE(h.expect("sounding BackGround_Sound == 1")) << c.key;
    ASSERT_TRUE(h.run(std::string("tap ~") + c.other_op));
    // One tap takes the healthy setting from 0 to 1.
    EXPECT_EQ(h.pref(c.other_key), 1) << c.key;
    // Once the value is one the switch knows again (the next start writes 0), it works.
    h.pref(c.key, 0);
    // The same session goes on without a restart: 0 becomes 1 and the picture turns to "off".
    ASSERT_TRUE(h.run(std::string("tap ~") + c.op));
    EXPECT_EQ(h.pref(c.key), 1) << c.key;
    EXPECT_EQ(h.sprite(c.button), "off") << c.key;
  }
}

}  // namespace
