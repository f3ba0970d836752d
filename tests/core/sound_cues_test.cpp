// The laugh loop's cue comes in several takes: each laugh is a different take from the one before,
// all of them come round, and the game and the log still see the one cue name.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/SoundCues.h"
#include "harness/game_harness.h"
#include "platform/audio/audio_source.h"
#include "platform/log/events.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"

namespace {

TEST(SoundCueTakes, ALaughIsNeverTheTakeBeforeAndEveryTakeComesRound) {
  salon::GameHarness h;
  h.boot(7);  // the spa, which has the girl's laugh
  const eng::SoundManifest& sounds = h.engine().sounds();
  ASSERT_NE(sounds.by_name("Laugh_Sound1"), nullptr) << "the built sounds have no laugh takes";
  std::set<std::string> all = {"Laugh_Sound"};
  for (int n = 1; sounds.by_name("Laugh_Sound" + std::to_string(n)); ++n) all.insert("Laugh_Sound" + std::to_string(n));

  eng::AudioSource* laugh = h.object("Laugh_Sound").get<eng::AudioSource>();
  ASSERT_NE(laugh, nullptr);
  std::vector<std::string> takes;
  const size_t logged_before = eng::events().recorded().size();
  for (int i = 0; i < 40; ++i) {
    SoundCues::play_a_take("Laugh_Sound");
    takes.push_back(laugh->take);
    h.frames(1);
  }
  for (size_t i = 1; i < takes.size(); ++i) EXPECT_NE(takes[i], takes[i - 1]) << "laugh " << i;
  EXPECT_EQ(std::set<std::string>(takes.begin(), takes.end()), all);
  // Every play is logged under the cue's own name.
  int logged = 0;
  const auto& events = eng::events().recorded();
  for (size_t i = logged_before; i < events.size(); ++i)
    if (events[i]["type"] == "sound" && events[i]["op"] == "play" && events[i]["name"] == "Laugh_Sound") ++logged;
  EXPECT_GE(logged, 40);
  // A cue with no takes plays itself.
  SoundCues::play_a_take("Spa_Sound");
  EXPECT_EQ(h.object("Spa_Sound").get<eng::AudioSource>()->take, "Spa_Sound");
}

}  // namespace
