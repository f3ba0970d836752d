// The grown-up gate before every way out of the game: each outside link opens only after the right
// answer; a wrong answer and the close button open nothing; every card asks a new number.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/GrownUpGate.h"
#include "core/ShowManager.h"
#include "harness/game_harness.h"
#include "platform/scene/engine.h"

namespace {

struct Way {
  const char* what;
  int scene;
  const char* before;  // scenario lines that bring the button into reach
  const char* press;   // the press, and the wait a button takes before it opens the page
  const char* page;    // what the opened address holds
};

const Way kWaysOut[] = {
    {"consent: privacy policy", 1, "wait 0.5", "tap ~Policy", "privacy-policy"},
    {"home: rate", 2, "wait 2.5", "tap Rate\nwait 0.4", "details?id=com.vantorstudio.salon"},
    {"home: more games", 2, "wait 2.5", "tap More\nwait 0.4", "developer?id="},
    {"settings: rate", 4, "tap ~setting\nwait 0.8", "tap ~rate_btn", "details?id=com.vantorstudio.salon"},
    {"settings: more games", 4, "tap ~setting\nwait 0.8", "tap ~more_btn", "developer?id="},
    {"settings: privacy policy", 4, "tap ~setting\nwait 0.8", "tap ~privacy_btn", "privacy-policy"},
    {"cross-promotion", 4, "wait 0.5", "tap ~crossPromo", "details?id="},
    {"store: rate", 14, "wait 0.5", "tap ~rate\nwait 0.4", "details?id=com.vantorstudio.salon"},
    {"photo: star", 13, "wait 0.5", "tap Rate_Btn\nwait 0.3", "details?id=com.vantorstudio.salon"},
    {"photo: more games", 13, "wait 0.5", "tap More_Btn\nwait 0.3", "developer?id="},
    {"level complete: rate", 12, "wait 0.5", "tap Rate_Button\nwait 0.3", "details?id=com.vantorstudio.salon"},
};

TEST(GrownUpGate, EveryWayOutOpensOnlyAfterTheRightAnswer) {
  for (const Way& w : kWaysOut) {
    SCOPED_TRACE(w.what);
    salon::GameHarness h;
    ShowManager::Instance().counter = 1;  // this visit is the cross-promotion's turn to show
    h.boot(w.scene);
    ASSERT_TRUE(h.run(w.before));
    if (w.scene == 12)  // the after-level buttons wait off-screen for the coin flight
      h.engine().find_path("Rate_Button")->set_local_position(eng::Vec2{2.4f, -1.47f});

    std::set<int> asked;
    for (const char* answer : {"close", "wrong"}) {
      ASSERT_TRUE(h.run(w.press));
      ASSERT_TRUE(GrownUpGate::asked().has_value()) << "the press shows the gate";
      asked.insert(*GrownUpGate::asked());
      EXPECT_TRUE(h.urls().empty()) << "nothing opens before the answer";
      ASSERT_TRUE(h.run(std::string("gate ") + answer));
      h.wait(0.5);
      EXPECT_TRUE(h.urls().empty()) << answer << " opens nothing";
    }
    ASSERT_TRUE(h.run(w.press));
    ASSERT_TRUE(GrownUpGate::asked().has_value());
    asked.insert(*GrownUpGate::asked());
    EXPECT_EQ(asked.size(), 3u) << "each card asks a new number";
    ASSERT_TRUE(h.run("gate right"));
    ASSERT_EQ(h.urls().size(), 1u);
    EXPECT_NE(h.urls()[0].find(w.page), std::string::npos) << h.urls()[0];
  }
}

TEST(GrownUpGate, TheCardTakesEveryPressMeantForTheScreenBeneath) {
  salon::GameHarness h;
  h.boot(4);
  ASSERT_TRUE(h.run("tap ~setting\nwait 0.8\ntap ~privacy_btn"));
  ASSERT_TRUE(GrownUpGate::up());
  // The top bar's home and store buttons lie under the dimmed edge; a child tapping around
  // neither leaves the screen nor opens anything.
  ASSERT_TRUE(h.run("tap ~home\ntap ~store_btn\nwait 1"));
  EXPECT_EQ(h.scene(), 4);
  EXPECT_TRUE(GrownUpGate::up());
  EXPECT_TRUE(h.urls().empty());
}

// Only through the gate, both ways: a child can neither switch it off nor, once a grown-up has,
// switch it back on by chance. Off, the links open at once.
TEST(GrownUpGate, TheSettingsSwitchTurnsOnlyForTheRightAnswer) {
  salon::GameHarness h;
  h.boot(4);
  ASSERT_TRUE(h.run("tap ~setting\nwait 0.8"));
  EXPECT_TRUE(h.expect("sprite Gate_Button == \"on\""));
  ASSERT_TRUE(h.run("tap ~gate_btn\ngate wrong\ntap ~gate_btn\ngate close"));
  EXPECT_EQ(h.pref("gate_info"), 0);
  EXPECT_TRUE(h.expect("sprite Gate_Button == \"on\""));
  ASSERT_TRUE(h.run("tap ~gate_btn\ngate right"));
  EXPECT_EQ(h.pref("gate_info"), 1);
  EXPECT_TRUE(h.expect("sprite Gate_Button == \"off\""));

  ASSERT_TRUE(h.run("tap ~rate_btn"));
  EXPECT_FALSE(GrownUpGate::up());
  EXPECT_EQ(h.urls().size(), 1u);

  ASSERT_TRUE(h.run("tap ~gate_btn"));
  EXPECT_TRUE(GrownUpGate::up()) << "switching it back on asks too";
  ASSERT_TRUE(h.run("gate right"));
  EXPECT_EQ(h.pref("gate_info"), 0);
  EXPECT_TRUE(h.expect("sprite Gate_Button == \"on\""));
}

TEST(GrownUpGate, NumbersAreWrittenAsAGrownUpReadsThem) {
  struct Case {
    int n;
    const char* words;
  };
  const Case cases[] = {{21, "twenty-one"}, {47, "forty-seven"}, {50, "fifty"}, {98, "ninety-eight"}, {13, "thirteen"}};
  for (const Case& c : cases) EXPECT_EQ(GrownUpGate::number_words(c.n), c.words) << c.n;
  // Every number the card may ask has two different digits, so no single key answers it.
  salon::GameHarness h;
  h.boot(4);
  std::set<int> seen;
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(h.run("tap ~setting\nwait 0.8\ntap ~rate_btn"));
    int n = *GrownUpGate::asked();
    EXPECT_GE(n, GrownUpGate::kLowest);
    EXPECT_LE(n, GrownUpGate::kHighest);
    EXPECT_NE(n % 10, n / 10) << n;
    seen.insert(n);
    ASSERT_TRUE(h.run("gate close\ntap ~cross_btn\nwait 1"));
  }
  EXPECT_GT(seen.size(), 20u) << "the numbers vary";
}

}  // namespace
