// The end of a dress-up: the dressed figure winks, waves (the girl; the boy gives a thumbs-up, his
// jacket's sleeve raised with it) and gives two little jumps, then
// stands exactly where its framing put it, in its own layers; a framing chosen mid-jump wins, and
// the figure stays where it puts it.
#include <gtest/gtest.h>

#include "harness/game_harness.h"

using salon::GameHarness;

namespace {

struct Finish {
  const char* what;
  int scene;
  const char* dress;  // lines that finish the screen; the last pick starts the moment
  const char* figure;
  const char* wink;
  const char* rest;   // the figure's place in the last framing
  const char* posed;  // a layer that shows the happy pose, and its own sprite after; or null
  const char* pose;
  const char* own;
};

const Finish kFinishes[] = {
    {"the girl", 9,
     "tap Hair_Btn\nwait 0.6\npick hair-2\ntap Long_Dress_Btn\nwait 0.6\npick dress-3\ntap Shoes_Btn\nwait 0.6\n"
     "pick shoes-2\ntap Glasses_Btn\nwait 0.6\npick glasses-1",
     "Girl", "Girl_Wink", "1.14,-14.14", "Girl_Figure", "girl_figure_wave", "girl_figure"},
    {"the boy", 10,
     "tap Coat_Btn\nwait 0.6\npick coat-1\ntap Pent_Btn\nwait 0.6\npick pent-3\ntap Hair_Btn\nwait 0.6\npick boy-hair-2\n"
     "tap Eye_Brow_Btn\nwait 0.6\npick brows-3\ntap Glasses_Btn\nwait 0.6\npick boy-glasses-2\ntap Tie_Btn\nwait 0.6\n"
     "pick tie-1\ntap Shoes_Btn\nwait 0.6\npick loafers",
     "Boy", "Boy_Wink", "-0.54,-1.04", "Coat", "coat-1_wave", "coat-1"},
};

TEST(RewardMoment, TheDressedFigureWinksJumpsAndLandsWhereItStood) {
  for (const Finish& f : kFinishes) {
    SCOPED_TRACE(f.what);
    GameHarness h;
    h.boot(f.scene);
    ASSERT_TRUE(h.run(f.dress));
    const std::string rest = std::string("pos ") + f.figure + " == " + f.rest + " 0.001";
    ASSERT_TRUE(h.run("wait 0.5"));
    EXPECT_FALSE(h.expect(rest)) << "no jump";
    EXPECT_TRUE(h.expect(std::string("visible ") + f.wink + " == true"));
    if (f.posed) {
      EXPECT_TRUE(h.expect(std::string("sprite ") + f.posed + " == " + f.pose));
    }
    ASSERT_TRUE(h.run("wait 2"));
    EXPECT_TRUE(h.expect(rest));
    EXPECT_TRUE(h.expect(std::string("visible ") + f.wink + " == false"));
    if (f.posed) {
      EXPECT_TRUE(h.expect(std::string("sprite ") + f.posed + " == " + f.own));
    }
  }
}

TEST(RewardMoment, AFramingChosenMidJumpKeepsTheFigureWhereItPutsIt) {
  GameHarness h;
  h.boot(9);
  ASSERT_TRUE(h.run(kFinishes[0].dress));
  ASSERT_TRUE(h.run("wait 0.4\ntap Long_Dress_Btn\nwait 2.5"));
  EXPECT_TRUE(h.expect("pos Girl == -0.04,-1.76 0.001"));
  EXPECT_TRUE(h.expect("scale Girl == 1.1,1.1 0.001"));
}

TEST(RewardMoment, AJacketPutOnDuringThePoseStaysOn) {
  GameHarness h;
  h.boot(kFinishes[1].scene);
  ASSERT_TRUE(h.run(kFinishes[1].dress));
  ASSERT_TRUE(h.run("wait 0.5\ntap Coat_Btn\nwait 0.1\npick coat-2\nwait 2"));
  EXPECT_TRUE(h.expect("sprite Coat == coat-2"));
  EXPECT_TRUE(h.expect("sprite Boy_Figure == boy_figure"));
}

}  // namespace
