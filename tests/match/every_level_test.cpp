// Every one of the twenty levels can be won on the real scenes by picking its target items: the
// level map's preview is read into the game state, each item is picked by its icon in the stages'
// panels, the tools are rubbed in, and the level's star and reward follow.
#include <gtest/gtest.h>

#include <string>

#include "harness/game_harness.h"
#include "match/Match_Dressup_Script.h"

namespace {

using salon::GameHarness;

// The icon that stands for a face layer: the target without its category's prefix.
std::string icon(const std::string& target, const std::string& prefix) {
  return target.rfind(prefix, 0) == 0 ? target.substr(prefix.size()) : target;
}

TEST(EveryLevel, CanBeWonByPickingItsTargetItems) {
  if (GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  for (int n = 1; n <= 20; ++n) {
    const std::string level = "Level" + std::to_string(n);
    GameHarness h;
    h.pref("first_time", 1);
    h.pref("all_unlocked", 1);
    h.boot(6);
    h.tap(level);
    ASSERT_EQ(h.gm("level_no"), level);
    auto gm = [&](const char* f) { return h.gm(f).value_or(""); };

    h.boot(11);
    h.wait(3.7);
    h.pick(icon(gm("lens"), "eye-lens-"));
    h.wait(2);
    h.pick(icon(gm("eye_shade"), "eyeShadow"));
    h.wait(2);
    h.pick(icon(gm("eye_brow"), "eye-brows"));
    h.wait(2);
    struct Tool { const char* field; const char* prefix; const char* tool; const char* group; };
    for (const Tool& t : {Tool{"eye_lash", "eye-lashes", "EyeLash", "eyelash_collider"},
                          Tool{"lips", "lips-", "Lipstick", "lips_collider"},
                          Tool{"blushon", "blush-on-", "Blushon", "blushon_collider"}}) {
      h.pick(icon(gm(t.field), t.prefix));
      h.wait(0.4);
      h.sweep(t.tool, std::string("@Match_Makeup_Script.") + t.group);
      h.wait(2.3);
    }
    ASSERT_TRUE(h.expect("pos Next == 2.49,2.36")) << level << ": the makeup stage is not finished";

    h.boot(12);
    h.wait(4.1);
    for (const char* f : {"hair", "shoes", "dress", "glasses"}) {
      h.pick(gm(f));
      h.wait(2.5);
    }
    ASSERT_TRUE(h.expect("pos Next == 2.49,-3.15")) << level << ": the dress-up stage is not finished";
    h.tap("Next");
    h.wait(1);
    EXPECT_EQ(h.pref(level + "stars"), 1) << level;
    auto band = Match_Dressup_Script::band_of(level);
    ASSERT_TRUE(band);
    EXPECT_GE(h.pref("Coins"), band->reward_lo) << level;
    EXPECT_LE(h.pref("Coins"), band->reward_hi) << level;
  }
}

}  // namespace
