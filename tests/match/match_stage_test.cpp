// The two match stages on the game's own scenes: the verdicts, the fixed order, the tool categories' coverage, the picks that must be ignored, the
// level's completion with its reward band, star and coin flight, and the backgrounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/game_harness.h"
#include "match/Match_Dressup_Script.h"
#include "match/Match_Makeup_Script.h"
#include "platform/physics/box_area.h"

namespace {

using salon::GameHarness;

GameHarness::Options fixture() { return {}; }  // the repository's scenes and the built art

// The target look every test plays: item 2 of every category.
void target_look(GameHarness& h, const std::string& level = "Level7") {
  // Callers set these before boot. The trailing 2 in each value is what makes the pick "2", or
  // "hair-2" and its like, the right one in the tests below; changing one entry here turns that
  // category's right pick into a wrong one.
  h.gm("lens", "eye-lens-2");
  h.gm("eye_shade", "eyeShadow2");
  h.gm("eye_brow", "eye-brows2");
  h.gm("eye_lash", "eye-lashes2");
  h.gm("lips", "lips-2");
  h.gm("blushon", "blush-on-2");
  h.gm("hair", "hair-2");
  h.gm("shoes", "shoes-2");
  h.gm("dress", "dress-2");
  h.gm("glasses", "glasses-2");
  // The makeup tests keep the default level. The dress-up tests pass their own, since the reward
  // band and the key of the saved star follow from this name.
  h.gm("level_no", level);
}

// Counts the log lines that end with the text, so a prefix before it does no harm, but "wrong"
// followed by more words is not counted. The length test comes first because the sizes are
// unsigned: for a shorter line the subtraction would wrap and compare would throw.
int count_lines(const GameHarness& h, const std::string& line) {
  auto lines = h.log_lines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.size() >= line.size() && l.compare(l.size() - line.size(), line.size(), line) == 0;
  }));
}

// ---- makeup stage -------------------------------------------------------------------------------

struct MakeupStage : ::testing::Test {
  // The framework builds a new fixture for each test, so neither the log, the saved values nor the
  // scene carries over from one test to the next.
  GameHarness h{fixture()};
  void SetUp() override {
    target_look(h);
    // Scene 11 is the makeup stage. The target look has to be in place by now; without one, each
    // lens pick counts as wrong, as the test without a target shows.
    h.boot(11);
    h.wait(3.7);  // the card shows the whole face, then the lens alone, and the lens panel opens
  }
  // A tool category: pick, then rub every piece of its group.
  void apply(const std::string& icon, const std::string& tool, const std::string& group) {
    // The category's panel must already be open. The helper returns as soon as the rubbing ends
    // and does not wait for the category to finish, so a test can step in during that short wait
    // or choose its own delay.
    h.pick(icon);
    h.wait(0.4);
    h.sweep(tool, "@Match_Makeup_Script." + group);
  }
  // For the categories that need no tool: lens, eye shadow and eyebrow. The 2 seconds cover the
  // reveal and the opening of the next panel, which another test sees open after 0.25 + 1.7 = 1.95
  // seconds. In a tool category a pick alone would leave the panel open.
  void instant_right() {
    h.pick("2");
    h.wait(2.0);
  }
};

TEST_F(MakeupStage, TheCardShowsTheTargetFaceThenOneCategoryAtATime) {
  EXPECT_EQ(h.sprite("Match_Face_Lips"), "lips-2");
  EXPECT_EQ(h.sprite("Match_Face_Eye_Brow"), "eye-brows2");
  // The lens is the first category, so it alone is uncovered on the card while the eye shadow
  // still waits for its turn.
  EXPECT_TRUE(h.visible("Match_Face_Lens"));
  EXPECT_FALSE(h.visible("Match_Face_EyeShade"));
  EXPECT_TRUE(h.expect("scale Match_PopUp == 0.4,0.4"));
  EXPECT_TRUE(h.enabled("Match_PopUp"));
  EXPECT_TRUE(h.active("@Match_Makeup_Script.lens_panel"));
  EXPECT_FALSE(h.active("@Match_Makeup_Script.eyeshade_panel"));
}

TEST_F(MakeupStage, AWrongPickStaysOnTheFaceAndTheRightOneClosesTheCategoryOnce) {
  h.pick("1");
  EXPECT_TRUE(h.expect("log contains \"wrong\""));
  EXPECT_TRUE(h.playing("Wrong_Sound"));
  EXPECT_EQ(h.sprite("Character_Lens"), "eye-lens-1");
  // A full second is left for a wrongly started reveal to show itself; the panel must still be
  // there afterwards.
  h.wait(1);
  EXPECT_TRUE(h.active("@Match_Makeup_Script.lens_panel"));
  // A double tap of the right item runs the reveal once.
  h.pick("2");
  h.pick("2");
  // Counted right after the two taps with no wait between, so the second one lands while the first
  // reveal is still running.
  EXPECT_EQ(count_lines(h, "right"), 1);
  EXPECT_TRUE(h.playing("Right_Sound"));
  h.wait(0.25);
  EXPECT_FALSE(h.active("@Match_Makeup_Script.lens_panel"));
  h.wait(1.7);
  EXPECT_TRUE(h.active("@Match_Makeup_Script.eyeshade_panel"));
  EXPECT_TRUE(h.visible("Match_Face_EyeShade"));
  // The right lens has replaced eye-lens-1, which the earlier wrong pick had left on the face.
  EXPECT_EQ(h.sprite("Character_Lens"), "eye-lens-2");
}

TEST_F(MakeupStage, ToolCategoriesCloseOnlyWhenARightPickIsRubbedIn) {
  instant_right();  // lens
  instant_right();  // eye shadow
  instant_right();  // eyebrow
  EXPECT_FALSE(h.visible("Character_Eye_Brow"));
  EXPECT_TRUE(h.active("@Match_Makeup_Script.eyelash_panel"));
  // Coverage with a wrong pick finishes nothing; the tool stays in hand.
  apply("3", "EyeLash", "eyelash_collider");
  // This is longer than the 0.6 seconds in which a right pick closes the panel further down, so a
  // false finish would have shown by now.
  h.wait(1);
  EXPECT_TRUE(h.active("@Match_Makeup_Script.eyelash_panel"));
  // The eyelash tool has two telling positions: 2.28,-0.66 while it is in use, and 4.27,-0.78 once
  // the category has finished and it is put away.
  EXPECT_TRUE(h.expect("pos EyeLash == 2.28,-0.66"));
  // The right pick shows every piece again and needs them all.
  h.pick("2");
  EXPECT_TRUE(h.active("@Match_Makeup_Script.eyelash_collider"));
  h.wait(0.4);
  h.sweep("EyeLash", "@Match_Makeup_Script.eyelash_collider");
  // Covers the 0.3 second finishing wait and the tool's way back. Together with the 1.7 seconds
  // below it makes 2.3, the pause the whole-face test uses between tool categories.
  h.wait(0.6);
  EXPECT_TRUE(h.expect("pos EyeLash == 4.27,-0.78"));
  EXPECT_FALSE(h.active("@Match_Makeup_Script.eyelash_panel"));
  h.wait(1.7);
  EXPECT_TRUE(h.active("@Match_Makeup_Script.lipstick_panel"));
  // The lipstick tool takes the picked colour's look.
  h.pick("3");
  // Item 3 is not the target, yet both the tool and the lips take its look: the look follows the
  // pick, and the verdict only decides whether the category can close.
  EXPECT_EQ(h.sprite("Lipstick"), "lipstick-3");
  EXPECT_EQ(h.sprite("Character_Lips_Main"), "lips-3");
}

TEST_F(MakeupStage, APickDuringTheFinishingWaitReArmsAndTheOldFinishDoesNothing) {
  for (int i = 0; i < 3; ++i) instant_right();
  h.pick("2");
  h.wait(0.4);
  // Rub just enough pieces, one a frame, so that the finishing wait has only begun.
  const auto& stage = *h.object("Match_Makeup").get<Match_Makeup_Script>();
  h.press("EyeLash");
  // The brush rubs with its trigger area, which need not sit on its pivot.
  eng::Object& brush = h.object("EyeLash");
  eng::Vec2 tip = brush.get<eng::BoxArea>()->world_rect().centre();
  eng::Vec3 pivot = brush.world_position();
  for (int k = 0; !stage.eyelash_finishing; ++k) {
    ASSERT_LT(k, 200) << "the coverage threshold was never reached";
    eng::Vec3 piece = h.world("@Match_Makeup_Script.eyelash_collider/#" + std::to_string(k));
    h.move(std::to_string(piece.x - (tip.x - pivot.x)) + "," + std::to_string(piece.y - (tip.y - pivot.y)));
    h.frame();
  }
  h.release();
  // Coverage reached with the right pick; picking it again within the 0.3 s wait brings every
  // piece back, and the category must not close with nothing wiped.
  h.pick("2");
  h.wait(1.5);
  EXPECT_TRUE(h.active("@Match_Makeup_Script.eyelash_panel"));
  EXPECT_TRUE(h.active("@Match_Makeup_Script.eyelash_collider"));
  EXPECT_TRUE(h.expect("pos EyeLash == 2.28,-0.66"));
}

TEST_F(MakeupStage, TheWholeFaceLeadsToNextAndOnToTheDressUpStage) {
  for (int i = 0; i < 3; ++i) instant_right();
  apply("2", "EyeLash", "eyelash_collider");
  h.wait(2.3);
  apply("2", "Lipstick", "lips_collider");
  h.wait(2.3);
  // Next is still parked at y 4.6 with one category to go. It comes down to 2.36 only after the
  // blush is done, so this pins down that it does not appear early.
  EXPECT_TRUE(h.expect("pos Next == 2.49,4.6"));
  apply("2", "Blushon", "blushon_collider");
  h.wait(0.6);
  EXPECT_TRUE(h.playing("Proud_Sound"));
  EXPECT_FALSE(h.active("@Match_Makeup_Script.blushon_panel"));
  h.wait(0.5);
  EXPECT_TRUE(h.expect("pos Next == 2.49,2.36"));
  h.tap("Next");
  h.wait(0.4);
  // Scene 3 is entered both from here and from the dress-up stage's way back to the map. The
  // number alone can't tell the two apart, so the stored name is checked as well.
  EXPECT_EQ(h.gm("scene_name"), "level_dressup");
  h.frame();
  EXPECT_EQ(h.scene(), 3);
}

TEST_F(MakeupStage, ThePlayersCardToggleAndTheLeavePopup) {
  // Each tap toggles the card; the first lands on the small card's lower left, far from its pinned
  // corner: the press area lies over the picture.
  const struct {
    const char* tap;
    const char* then;
  } toggles[] = {{"tap 4.8,1.4", "scale Match_PopUp == 1.1,1.1"},
                 {"tap Match_PopUp", "scale Match_PopUp == 0.4,0.4"},
                 {"tap Match_PopUp", "scale Match_PopUp == 1.1,1.1"},
                 {"tap Match_PopUp", "scale Match_PopUp == 0.4,0.4"}};
  for (const auto& t : toggles) {
    ASSERT_TRUE(h.run(t.tap));
    h.wait(0.35);
    EXPECT_TRUE(h.expect(t.then)) << t.tap;
  }
  h.tap("Home");
  h.wait(0.8);
  EXPECT_TRUE(h.expect("pos Home_PopUp == -0.5,0"));
  EXPECT_FALSE(h.enabled("Home"));
  h.wait(0.3);
  EXPECT_TRUE(h.playing("Leave_Sound"));
  h.tap("Stay_Button");
  h.wait(0.4);
  EXPECT_TRUE(h.expect("pos Home_PopUp == -0.5,750.5"));
  EXPECT_TRUE(h.enabled("Home"));
  h.tap("Home");
  h.wait(0.8);
  h.tap("Leave_Button");
  h.frame();
  EXPECT_EQ(h.scene(), 4);
}

TEST(MakeupStageWithoutTarget, AnEmptyTargetCannotBePassedButHomeStillLeads) {
  GameHarness h{fixture()};
  h.boot(11);
  h.wait(3.7);
  for (const char* icon : {"1", "2", "3"}) h.pick(icon);
  EXPECT_EQ(count_lines(h, "wrong"), 3);
  h.wait(2);
  EXPECT_TRUE(h.active("@Match_Makeup_Script.lens_panel"));
  h.tap("Home");
  h.wait(0.8);
  h.tap("Leave_Button");
  h.frame();
  EXPECT_EQ(h.scene(), 4);
}

// ---- dress-up stage -----------------------------------------------------------------------------

void start_dressup(GameHarness& h, const std::string& level, int coins) {
  // The saved coins and the target go in before boot, so the stage starts with them; the counter
  // then shows this amount from the beginning.
  h.pref("Coins", coins);
  target_look(h, level);
  h.boot(12);
  h.wait(4.1);  // the whole look, then the hair alone, and the hair panel opens
}

// The wait spans the finish and the opening of the next panel, so calls can follow each other
// directly. The item's own panel must be open when it is called.
void right_item(GameHarness& h, const std::string& item) {
  h.pick(item);
  h.wait(2.5);
}

// The order is the stage's own: hair, shoes, dress, glasses. Each panel opens only after the one
// before is done, so shuffling the list would pick from a closed panel.
void dress_all(GameHarness& h) {
  for (const char* item : {"hair-2", "shoes-2", "dress-2", "glasses-2"}) right_item(h, item);
}

// Unlike the makeup fixture this one does not boot by itself, because level and coins differ by
// test. Each test must call start before anything else. The helpers are free functions so that the
// completion test, which builds one harness per level, can share them.
struct DressupStage : ::testing::Test {
  GameHarness h{fixture()};
  void start(const std::string& level, int coins = 100) { start_dressup(h, level, coins); }
  void right(const std::string& item) { right_item(h, item); }
  // The leading :: is needed: without it the name would find this member, which takes no argument,
  // and the call would not compile.
  void dress_all() { ::dress_all(h); }
};

TEST_F(DressupStage, TheGirlWearsTheTargetMakeupAndTheCardRevealsTheHairFirst) {
  start("Level1");
  EXPECT_EQ(h.text("Coins"), "100");
  EXPECT_EQ(h.sprite("Girl_Lips"), "lips-2");
  EXPECT_EQ(h.sprite("Match_EyeLash"), "eye-lashes2");
  EXPECT_EQ(h.sprite("Match_Hair"), "hair-2");
  EXPECT_TRUE(h.visible("Match_Hair"));
  EXPECT_FALSE(h.visible("Match_Shoes"));
  EXPECT_TRUE(h.active("@Match_Dressup_Script.hair_panel"));
  // the hair's own framing, which shows the longest hair whole
  EXPECT_TRUE(h.expect("scale Girl == 2.3,2.3"));
  EXPECT_TRUE(h.expect("pos Girl == 1.3,-7.9"));
  // The target hair sits where its card entries say, the worn one where its list entry says.
  EXPECT_TRUE(h.expect("pos Match_Hair == 2,206"));
  EXPECT_TRUE(h.expect("scale Match_Hair == 3.3,3.3"));
  EXPECT_TRUE(h.expect("pos Match_Dress == -42.9,-299.7"));
  h.pick("hair-3");
  EXPECT_TRUE(h.expect("pos Hair == 0,0"));
  EXPECT_EQ(h.sprite("Hair"), "hair-3");
}

TEST_F(DressupStage, WrongItemsStayOnAndTheWornOneComesOffWithASecondPress) {
  start("Level1");
  h.pick("hair-1");
  EXPECT_EQ(count_lines(h, "wrong"), 1);
  h.pick("hair-1");  // hair is never taken off
  EXPECT_TRUE(h.visible("Hair"));
  right("hair-2");
  EXPECT_TRUE(h.active("@Match_Dressup_Script.shoes_panel"));
  EXPECT_TRUE(h.expect("scale Girl == 1.5,1.5"));
  h.pick("shoes-3");
  EXPECT_TRUE(h.visible("Shoes"));
  EXPECT_EQ(h.sprite("Shoes"), "shoes-3");
  h.pick("shoes-3");
  EXPECT_FALSE(h.visible("Shoes"));
  // Two presses of hair-1 and two of shoes-3 make four: the press that takes the worn shoes off is
  // also logged as wrong.
  EXPECT_EQ(count_lines(h, "wrong"), 4);
}

// After hair, shoes and dress the enlarged card shrinks back with the default ease, fast at first
// and settling at the end, not at a linear pace.
TEST_F(DressupStage, TheCardShrinksBackWithTheDefaultEase) {
  start("Level1");
  h.pick("hair-2");
  std::vector<float> shrinking;
  float before = h.scale("Match_PopUp").x;
  for (int i = 0; i < 240 && (shrinking.empty() || before > 0.4f + 1e-4f); ++i) {
    h.frame();
    float now = h.scale("Match_PopUp").x;
    if (now < before - 1e-4f) shrinking.push_back(before - now);
    before = now;
  }
  ASSERT_GE(shrinking.size(), 10u) << "a 0.3 s shrink at 60 frames a second";
  EXPECT_NEAR(before, 0.4f, 1e-3f);
  EXPECT_GT(shrinking.front(), 4 * shrinking.back()) << "each frame's step shrinks towards the end";
}

TEST_F(DressupStage, TheRightItemTappedAgainDuringItsFinishIsIgnored) {
  start("Level1");
  right("hair-2");
  h.pick("shoes-2");
  h.pick("shoes-2");
  EXPECT_TRUE(h.visible("Shoes"));
  // One line is from hair-2 and one from the first tap of shoes-2. A second tap that was not
  // ignored would add a third, or take the shoes off as it does with a wrong pair.
  EXPECT_EQ(count_lines(h, "right"), 2);
  h.wait(2.5);
  EXPECT_TRUE(h.active("@Match_Dressup_Script.dress_panel"));
  EXPECT_TRUE(h.visible("Shoes"));
}

TEST(DressupStageCompletion, PaysTheBandOnceSavesTheStarAndFliesTheCoins) {
  struct Case { const char* level; int lo, hi; };
  // One level from each of the four bands, with both ends allowed, as the payout may be any amount
  // within them.
  const Case cases[] = {{"Level5", 150, 300}, {"Level7", 500, 800}, {"Level11", 800, 1000}, {"Level20", 1000, 1500}};
  for (const auto& c : cases) {
    GameHarness h{fixture()};
    start_dressup(h, c.level, 40);
    dress_all(h);
    EXPECT_TRUE(h.expect("pos Next == 2.49,-3.15")) << c.level;
    h.tap("Next");
    h.wait(0.4);
    h.tap("Next");  // a second press pays nothing more
    h.wait(0.6);
    // The exact reward can't be known beforehand, so it is taken from the saved coins and then
    // used to check the message. With 240 saved, for example, the text must say 200.
    const int reward = h.pref("Coins") - 40;
    EXPECT_GE(reward, c.lo) << c.level;
    EXPECT_LE(reward, c.hi) << c.level;
    EXPECT_EQ(h.text("Level_Complete_Text"), "Level Completed you earned " + std::to_string(reward) + " coins.");
    EXPECT_EQ(h.pref(std::string(c.level) + "stars"), 1) << c.level;
    EXPECT_TRUE(h.expect("pos Level_Complete == -0.5,0")) << c.level;
    // Saving and showing are separate steps: the saved coins have already grown while the counter
    // still has the old 40.
    EXPECT_EQ(h.text("Coins"), "40") << c.level;
    h.wait(2);
    // Two more seconds give the second press time to pay, if it wrongly did; the saved sum must
    // not have moved.
    EXPECT_EQ(h.pref("Coins"), 40 + reward) << c.level;
    h.tap("Level_Complete_OK");
    h.wait(0.5);
    EXPECT_EQ(h.text("Coins"), "40") << "the counter waits for the coins to land";
    h.wait(0.7);
    EXPECT_EQ(h.text("Coins"), std::to_string(40 + reward)) << c.level;
    EXPECT_TRUE(h.expect("pos Next_Button == 2.4,2.34")) << c.level;
    EXPECT_TRUE(h.expect("pos Rate_Button == 2.4,-1.47")) << c.level;
  }
}

TEST_F(DressupStage, ALevelOutsideTheBandsPaysNothingButKeepsItsStar) {
  start("Level21", 40);
  dress_all();
  h.tap("Next");
  h.wait(1);
  EXPECT_EQ(h.pref("Coins"), 40);
  // With no band there is no amount, so the message ends after the first two words.
  EXPECT_EQ(h.text("Level_Complete_Text"), "Level Completed");
  EXPECT_EQ(h.pref("Level21stars"), 1);
}

TEST_F(DressupStage, BackgroundsCycleInOrderAndNextBtnReturnsToTheMap) {
  start("Level2");
  dress_all();
  h.tap("Next");
  h.wait(1);
  h.tap("Level_Complete_OK");
  h.wait(1.5);
  // The scene holds six backgrounds: they repeat in order from the first.
  for (const char* bg : {"bg1", "bg2", "bg3", "bg4", "bg5", "bg6", "bg1"}) {
    h.tap("Bg_Button");
    h.wait(0.4);
    EXPECT_EQ(h.sprite("Bg"), bg);
  }
  h.tap("Next_Button");
  h.wait(0.3);
  EXPECT_EQ(h.gm("scene_name"), "level_selection");
  h.frame();
  EXPECT_EQ(h.scene(), 3);
}

TEST(RewardBands, ByLevelName) {
  struct Case { const char* level; int lo; };
  // The first and last level of each band, so a limit that is off by one shows up at once: Level5
  // still starts at 150, Level6 already at 500.
  const Case cases[] = {{"Level1", 150}, {"Level5", 150}, {"Level6", 500}, {"Level10", 500}, {"Level11", 800},
                        {"Level15", 800}, {"Level16", 1000}, {"Level20", 1000}};
  for (const auto& c : cases) {
    auto b = Match_Dressup_Script::band_of(c.level);
    // An assertion rather than an expectation, since the next line dereferences the result and
    // must not run when there is no band.
    ASSERT_TRUE(b) << c.level;
    EXPECT_EQ(b->reward_lo, c.lo) << c.level;
  }
  // The name must match exactly: numbers just outside 1 to 20, a leading zero, a small first
  // letter, an empty name and a missing number all give no band.
  for (const char* n : {"Level0", "Level21", "Level05", "level3", "", "Level"})
    EXPECT_FALSE(Match_Dressup_Script::band_of(n)) << n;
}

}  // namespace
