// The makeup studio's own rules where play by hand cannot time them: steps that overlap a
// finishing wait, counts that jump, and scene content that is missing or wrong.
#include <gtest/gtest.h>

#include <string>

#include "harness/game_harness.h"
#include "platform/log/events.h"
#include "platform/log/log.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "studio/Free_Makeup_Script.h"

namespace {

// Plays the makeup studio through the harness and writes the script's counters and flags directly
// to reach moments that are hard to hit by hand. The fixture boots the scene anew for each test
// and keeps a pointer to its script. A test typically opens a category, picks a colour and lets
// frames or seconds pass, then asks the harness about objects, stored values and recorded sounds.
// Many waits are chosen to end just before or just after one of the studio's own delays, so
// changing one can change what the test proves.
class FreeMakeup : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT in here keeps the test body from running, so the tests may use
  // studio without checking it.
  void SetUp() override {
    if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
    h.boot(8);
    h.wait(0.3);
    studio = h.engine().find_component<Free_Makeup_Script>();
    ASSERT_TRUE(studio);
  }
  void open(const char* table) {
    h.tap(std::string("~") + table);
    h.wait(0.5);
  }
  // Counts over everything recorded so far, so a test that cares about one press takes the number
  // beforehand and compares. Searching with rfind from position 0 accepts only names that begin
  // with the prefix.
  int sounds_started(std::string_view prefix) const {
    int n = 0;
    for (auto& ev : eng::events().recorded())
      if (ev["type"] == "sound" && ev["op"] == "play" && ev["name"].get<std::string>().rfind(prefix, 0) == 0) ++n;
    return n;
  }
  salon::GameHarness h;
  Free_Makeup_Script* studio = nullptr;
};

TEST_F(FreeMakeup, AColourChosenDuringTheFinishingWaitKeepsTheToolOutAndThePanelOpen) {
  open("_table_lipstick");
  h.pick("3");
  h.wait(0.4);
  // Stands in for the strokes: the next frame finds the count reached and starts the finishing
  // wait.
  studio->lips_count = MakeupTools::kLipstickTool.needed;
  h.frames(1);
  EXPECT_TRUE(studio->lips_finishing);
  h.wait(0.1);
  h.pick("5");  // within the 0.3 s wait
  // Runs well past the end of the first wait, so a finish that had not been called off would by
  // now have put the lipstick away and closed the panel.
  h.wait(1.0);
  EXPECT_TRUE(h.expect("pos Lipstick == 2.54,-1.16"));
  EXPECT_TRUE(h.expect("active Lipstick_Panel == true"));
  EXPECT_TRUE(h.expect("active @Free_Makeup_Script.lips_collider == true"));
  EXPECT_TRUE(h.expect("sprite Character_Lips_Main == \"lips-5\""));
  EXPECT_FALSE(studio->lips_done) << "the overtaken finish does not count";
  EXPECT_FALSE(studio->lips_finishing);

  // The new colour finishes in its own right.
  h.sweep("Lipstick", "@Free_Makeup_Script.lips_collider");
  h.wait(1.0);
  EXPECT_TRUE(studio->lips_done);
  EXPECT_TRUE(h.expect("pos Lipstick == 3.92,-1.16"));
  EXPECT_TRUE(h.expect("active Main_Panel == true"));
}

TEST_F(FreeMakeup, TheCelebrationWaitsForTheLastFinishingStepAndACountPastTheNeedStillFinishes) {
  // Five categories are marked done by hand, which leaves the blush-on as the last one the
  // celebration waits for.
  studio->lips_done = studio->lens_done = studio->eyeshade_done = true;
  studio->eyelash_done = studio->eyebrow_done = true;
  open("_table_blushon");
  h.pick("2");
  h.wait(0.4);
  // Jumping over the needed number catches a comparison that looks only for the exact value.
  studio->blushon_count = MakeupTools::kBlushonTool.needed + 7;  // several pieces in one frame
  h.frames(1);
  EXPECT_TRUE(studio->blushon_finishing);
  // One frame and 0.25 s are still inside the 0.3 s wait; the further 0.1 s below goes past it.
  h.wait(0.25);
  EXPECT_FALSE(studio->celebrated) << "not while the blush-on's finish still waits";
  EXPECT_TRUE(h.expect("pos Next == 2.56,4.6"));
  h.wait(0.1);
  EXPECT_TRUE(studio->celebrated);
  EXPECT_TRUE(h.expect("playing ConfettiExplosionRainbowLooped == true"));
  h.wait(0.4);
  EXPECT_TRUE(h.expect("pos Next == 2.56,2.19"));
  const int proud = sounds_started("Proud_Sound");
  EXPECT_EQ(proud, 1);
  // Another colour later: the category runs again, the celebration does not.
  open("_table_blushon");
  h.pick("3");
  h.wait(0.4);
  studio->blushon_count = MakeupTools::kBlushonTool.needed;
  h.wait(1.0);
  EXPECT_EQ(sounds_started("Proud_Sound"), proud);
}

TEST_F(FreeMakeup, AShortLookListLeavesTheToolAsItIs) {
  // Look 3 would be index 2, past the end of two entries. The tool keeps look 2, but the lips
  // still change, as their sprite comes from another list.
  studio->lipstick_object.resize(2);
  open("_table_lipstick");
  h.pick("2");
  EXPECT_TRUE(h.expect("sprite Lipstick == \"lipstick-2\""));
  h.pick("3");
  EXPECT_TRUE(h.expect("sprite Lipstick == \"lipstick-2\""));
  EXPECT_TRUE(h.expect("sprite Lipstick/#0 == \"lipstick-2\""));
  EXPECT_TRUE(h.expect("sprite Character_Lips_Main == \"lips-3\""));
  EXPECT_TRUE(h.expect("gm girl_lips == \"lips-3\""));
}

TEST_F(FreeMakeup, AnIconMatchingNoFaceSpriteOnlyPlaysTheButtonCue) {
  // An instant item and a tool item whose icons name nothing in their lists.
  const eng::SpriteDef* stray = h.engine().sprites().by_name("lock");
  ASSERT_TRUE(stray);
  for (const char* item : {"Lens_Panel_Item1", "Blushon_Panel_Item1"})
    h.engine().find_path(item)->get<eng::Sprite>()->sprite = stray;
  open("_table_eyelens");
  // Taken after the panel has opened, so the sounds of opening it are not counted as the pick's.
  const int buttons = sounds_started("Button_Sound"), wins = sounds_started("Win_Sound");
  h.pick("lock");
  EXPECT_EQ(sounds_started("Button_Sound"), buttons + 1);
  EXPECT_EQ(sounds_started("Win_Sound"), wins);
  EXPECT_TRUE(h.expect("sprite Character_Lens == \"iris\""));
  EXPECT_FALSE(studio->lens_done);
  EXPECT_TRUE(h.expect("gm girl_lens == null"));
  h.tap("Back");
  h.wait(0.7);
  open("_table_blushon");
  h.pick("lock");
  h.wait(0.4);
  EXPECT_TRUE(h.expect("visible Character_Blushon_Main == false"));
  EXPECT_TRUE(h.expect("pos Blushon == 2.32,-0.82")) << "the tool is armed all the same";
  EXPECT_TRUE(h.expect("active @Free_Makeup_Script.blushon_collider == true"));
}

TEST_F(FreeMakeup, AMissingObjectIsLoggedOnceAndTheStudioGoesOn) {
  h.engine().destroy(h.engine().find_path("Sparkles"));
  // Gives the destruction a frame to take effect before the studio reaches for the object.
  h.frames(1);
  open("_table_eyelens");
  h.pick("1");
  h.pick("2");
  EXPECT_TRUE(h.expect("sprite Character_Lens == \"eye-lens-2\""));
  int misses = 0;
  // Each comparison adds 0 or 1. Two items were picked, yet the message may appear only once.
  for (auto& l : eng::log().lines()) misses += l.text.find("missing scene object 'Sparkles'") != std::string::npos;
  EXPECT_EQ(misses, 1);
}

TEST_F(FreeMakeup, TheGirlLaughsAfterThreeAndAHalfSecondsAndThenEveryEighteenAndAHalf) {
  // The studio started 0.3 s ago (set-up), its laugh loop with it.
  auto laughs = [&] { return sounds_started("Laugh_Sound"); };
  // Counted from the start: 0.3 + 3.1 = 3.4 s is just short of 3.5, and 0.2 more passes it. The
  // second laugh is due at 3.5 + 18.5 = 22 s, which the checks at 21.9 and 22.2 s enclose.
  h.wait(3.1);
  EXPECT_EQ(laughs(), 0);
  h.wait(0.2);
  EXPECT_EQ(laughs(), 1);
  h.wait(18.3);
  EXPECT_EQ(laughs(), 1);
  h.wait(0.3);
  EXPECT_EQ(laughs(), 2);
}

TEST_F(FreeMakeup, OfTwoCategoriesPressedTogetherTheLaterPanelStays) {
  // No time passes between the two taps by way of a wait, so the second arrives before the first
  // panel has had its half second to open.
  h.tap("~_table_eyelens");
  h.tap("~_table_blushon");
  h.wait(0.5);
  EXPECT_TRUE(h.expect("active Blushon_Panel == true"));
  EXPECT_TRUE(h.expect("active Lens_Panel == false"));
  EXPECT_TRUE(h.expect("active Main_Panel == false"));
}

}  // namespace
