// A tap whose press and release reach the game in the same frame (a quick finger, a phone at 20
// frames a second) still presses the scene's buttons.
#include <gtest/gtest.h>

#include "harness/game_harness.h"

namespace salon {
namespace {

TEST(QuickTap, AFingerDownAndUpInOneFramePressesSceneButtons) {
  struct Case {
    int scene;
    const char* button;
    int opens;
  };
  const Case cases[] = {
      {2, "~play", 4},  // home's Play
      {4, "~free", 5},  // a mode card
      {5, "~_spa", 3},  // a hub tile, through the loading screen
  };
  for (const Case& c : cases) {
    GameHarness h;
    h.pref("accept", 1);
    h.boot(c.scene);
    h.wait(4);  // the buttons have slid in
    h.flick(c.button);
    h.wait(1.5);
    EXPECT_EQ(h.scene(), c.opens) << c.button << " on scene " << c.scene;
  }
}

}  // namespace
}  // namespace salon
