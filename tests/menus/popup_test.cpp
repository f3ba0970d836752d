// The rate and remove-ads popups: when they come, that they come once a visit and never once
// their key is set, what their buttons do, and that the scene under them takes no press.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "harness/game_harness.h"
#include "menus/Rate_Script.h"
#include "menus/Remove_Ads_Script.h"
#include "menus/menus_test_support.h"
#include "platform/scene/engine.h"

namespace {

using menus_test::mark;
using menus_test::plays_since;

// One row per popup. The tests loop over the rows, so both popups are held to the same rules, and
// a new popup of this kind needs only a row here.
struct Popup {
  const char* name;
  int scene;
  const char* object;
  // Refers to the script's own constant, so the waits, positions and key checked here follow the
  // game's values when those are tuned.
  const TimedPopup::Offer& offer;
  const char* take;          // button that takes the offer
  const char* take_cue;
  const char* decline;
  const char* decline_cue;
  const char* under;         // a button of the scene that lies under the shown popup
};
// Order matters: the closed-gate test takes row 0 as the rate popup. The two cues are swapped
// between the rows, so a handler that plays the other button's sound fails.
const Popup kPopups[] = {
    {"rate", 14, "Rate_Popup", Rate_Script::kOffer, "Rate_Yes", "Button_Sound1", "Rate_No", "Button_Sound2",
     "Coins_2500"},
    {"remove ads", 5, "Remove_Ads_Popup", Remove_Ads_Script::kOffer, "Remove_Ads_Yes", "Button_Sound2",
     "Remove_Ads_No", "Button_Sound1", "Spa"},
};

// Compares x and y only, each to within 0.01; z is ignored.
bool at(const salon::GameHarness& h, const char* object, eng::Vec2 p) {
  eng::Vec3 q = h.pos(object);
  return std::fabs(q.x - p.x) < 0.01f && std::fabs(q.y - p.y) < 0.01f;
}
double now(const salon::GameHarness& h) { return h.engine().clock().seconds(); }

// Runs frame by frame until the popup leaves its rest; the game time it started to move, or
// nullopt if it stayed until `until`.
std::optional<double> first_move(salon::GameHarness& h, const Popup& p, double until) {
  // `until` is a reading of the game clock, not a length of time from the call, so time already
  // waited counts towards it.
  while (now(h) < until) {
    h.frame();
    if (!at(h, p.object, p.offer.rest)) return now(h);
  }
  return std::nullopt;
}

salon::GameHarness::Options seeded(std::uint64_t seed) {
  salon::GameHarness::Options o;
  o.seed = seed;
  return o;
}

// Several seeds are run because the moment of arrival may differ with each; the checks hold for
// any moment inside the window.
TEST(TimedPopup, SlidesInOnceWithinItsWindowThenCues) {
  for (const Popup& p : kPopups)
    for (std::uint64_t seed : {1, 2, 3, 4}) {
      salon::GameHarness h(seeded(seed));
      h.boot(p.scene);
      std::size_t m = mark();
      // Stops 0.05 s short of the earliest arrival, when the popup must still be at rest.
      h.wait(p.offer.min_wait - 0.05);
      EXPECT_TRUE(at(h, p.object, p.offer.rest)) << p.name << " seed " << seed << ": not before its window";
      auto moved = first_move(h, p, p.offer.max_wait + 0.1);
      ASSERT_TRUE(moved) << p.name << " seed " << seed << ": it came within its window";
      EXPECT_EQ(plays_since(m, "PopUp_Sound"), 0) << p.name << ": the cue follows the slide";
      // Brackets the cue: 0.03 s before it is due nothing has played, and after 0.06 s more, 0.03
      // s past due, it has played exactly once.
      h.wait(TimedPopup::kCueAfterSlide - 0.03);
      EXPECT_EQ(plays_since(m, "PopUp_Sound"), 0) << p.name;
      h.wait(0.06);
      EXPECT_EQ(plays_since(m, "PopUp_Sound"), 1) << p.name;
      h.wait(0.1);
      EXPECT_TRUE(at(h, p.object, p.offer.shown)) << p.name << " seed " << seed;
      // Once a visit: left alone, it stays; nothing else comes.
      h.wait(p.offer.max_wait);
      EXPECT_TRUE(at(h, p.object, p.offer.shown)) << p.name;
      EXPECT_EQ(plays_since(m, "PopUp_Sound"), 1) << p.name;
    }
}

TEST(TimedPopup, NeverComesOnceItsKeyIsSet) {
  for (const Popup& p : kPopups)
    for (int value : {1, 7, -1}) {
      salon::GameHarness h;
      h.pref(p.offer.key, value);
      h.boot(p.scene);
      std::size_t m = mark();
      EXPECT_FALSE(first_move(h, p, p.offer.max_wait + 1)) << p.name << " with " << value;
      EXPECT_EQ(plays_since(m, "PopUp_Sound"), 0) << p.name << " with " << value;
    }
}

// Boots the popup's scene and waits until it has slid in.
void bring_in(salon::GameHarness& h, const Popup& p) {
  h.boot(p.scene);
  ASSERT_TRUE(first_move(h, p, p.offer.max_wait + 0.1)) << p.name;
  // Leaves time for the slide to end; first_move returns on the first frame of movement.
  h.wait(0.4);
  ASSERT_TRUE(at(h, p.object, p.offer.shown)) << p.name;
}

TEST(TimedPopup, DeclineSendsItBackForThisVisitAndLeavesTheKey) {
  for (const Popup& p : kPopups) {
    salon::GameHarness h;
    bring_in(h, p);
    std::size_t m = mark();
    h.tap(p.decline);
    EXPECT_EQ(plays_since(m, p.decline_cue), 1) << p.name;
    h.wait(0.05);
    EXPECT_GT(h.scale(p.decline).x, 1.05f) << p.name << ": the pressed button bounces";
    h.wait(0.15);
    EXPECT_NEAR(h.scale(p.decline).x, 1.0f, 0.001f) << p.name;
    // The waits since the tap add up to 0.05 + 0.15 + (before_leave - 0.25), which is 0.05 s
    // before the popup may go. The next 0.1 s carries the test 0.05 s past that moment, where the
    // leaving sound is due.
    h.wait(p.offer.before_leave - 0.25);
    EXPECT_TRUE(at(h, p.object, p.offer.shown)) << p.name << ": it waits before it goes";
    EXPECT_EQ(plays_since(m, "PopUp_Back_Sound"), 0) << p.name;
    h.wait(0.1);
    EXPECT_EQ(plays_since(m, "PopUp_Back_Sound"), 1) << p.name;
    h.wait(0.3);
    EXPECT_TRUE(at(h, p.object, p.offer.rest)) << p.name;
    EXPECT_EQ(h.pref(p.offer.key), 0) << p.name << ": it may come back next visit";
    // Longer than the longest first wait, so a timer started again by the decline would show here.
    h.wait(p.offer.max_wait + 1);
    EXPECT_TRUE(at(h, p.object, p.offer.rest)) << p.name << ": once a visit";
    EXPECT_TRUE(h.urls().empty()) << p.name;
  }
}

TEST(TimedPopup, TakingItSetsTheKeyOnceEvenWhenPressedTwice) {
  for (const Popup& p : kPopups) {
    salon::GameHarness h;
    bring_in(h, p);
    std::size_t m = mark();
    h.tap(p.take);
    // The rate offer acts only after the grown-up gate is answered, so the gate is passed before
    // the buttons are pressed again.
    if (p.offer.key == SavedKeys::rate_done) {
      ASSERT_TRUE(h.run("gate right"));
    }
    // Both late presses land before the popup has gone. They must add no second cue, leaving sound
    // or page, which the counts of one below check.
    h.tap(p.take);
    h.tap(p.decline);
    h.wait(1);
    EXPECT_EQ(h.pref(p.offer.key), 1) << p.name;
    EXPECT_EQ(plays_since(m, p.take_cue), 1) << p.name;
    EXPECT_EQ(plays_since(m, "PopUp_Back_Sound"), 1) << p.name;
    EXPECT_TRUE(at(h, p.object, p.offer.rest)) << p.name;
    if (p.offer.key == SavedKeys::rate_done) {
      ASSERT_EQ(h.urls().size(), 1u);
      EXPECT_NE(h.urls()[0].find("com.vantorstudio.salon"), std::string::npos) << h.urls()[0];
    } else {
      EXPECT_TRUE(h.urls().empty());
      EXPECT_EQ(h.pref("REMOVE_ADS"), 0) << "the ad facade's own switch is not the popup's";
    }
  }
}

// Only a page that really opened counts as rated: a closed grown-up gate leaves the offer for a
// later visit, and the popup goes as it would.
TEST(TimedPopup, AClosedGateLeavesTheRateOfferForAnotherVisit) {
  // The rate row, the only one whose take button goes through the gate.
  const Popup& p = kPopups[0];
  salon::GameHarness h;
  bring_in(h, p);
  h.tap(p.take);
  ASSERT_TRUE(h.run("gate close"));
  h.wait(1);
  // The key stays 0 although the popup leaves, so leaving and being marked as done are separate
  // outcomes.
  EXPECT_EQ(h.pref(p.offer.key), 0);
  EXPECT_TRUE(h.urls().empty());
  EXPECT_TRUE(at(h, p.object, p.offer.rest));
}

TEST(TimedPopup, TheSceneUnderTheShownPopupTakesNoPress) {
  for (const Popup& p : kPopups) {
    salon::GameHarness h;
    // Starts from a known balance, so a press that reached the store's Coins_2500 would show as
    // coins. A press that reached the other scene's button would show as a scene request.
    h.pref("Coins", 0);
    bring_in(h, p);
    std::size_t m = mark();
    h.tap(p.under);
    h.wait(1);
    EXPECT_TRUE(menus_test::requests_since(m).empty()) << p.name;
    EXPECT_EQ(h.pref("Coins"), 0) << p.name;
    EXPECT_TRUE(at(h, p.object, p.offer.shown)) << p.name;
  }
}

TEST(TimedPopup, AMissingCueIsLoggedOnceAndThePopupStillWorks) {
  for (const Popup& p : kPopups) {
    const std::string file = p.scene == 5 ? "05_selection.json" : "14_store.json";
    // Declared before the harness and so destroyed after it: the folder is still there for as long
    // as the game runs. The folder must be set before bring_in, which boots the scene.
    menus_test::SceneCopy scenes(file, {"PopUp_Sound", "PopUp_Back_Sound"});
    salon::GameHarness h;
    h.set_scenes_dir(scenes.dir);
    bring_in(h, p);
    h.tap(p.decline);
    h.wait(1);
    EXPECT_TRUE(at(h, p.object, p.offer.rest)) << p.name;
    // One line per missing cue, even though the popup went through both its arrival and its
    // departure.
    EXPECT_EQ(menus_test::count_lines(h, "missing scene object 'PopUp_Sound'"), 1) << p.name;
    EXPECT_EQ(menus_test::count_lines(h, "missing scene object 'PopUp_Back_Sound'"), 1) << p.name;
  }
}

}  // namespace
