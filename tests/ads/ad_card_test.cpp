// The full-screen card that a drawing backend shows for interstitials and rewarded videos, and
// the ways a run sets the simulated networks' behaviour.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ads/AdSettings.h"
#include "ads_rig.h"
#include "app/game_driver.h"
#include "app/scenario_commands.h"
#include "platform/input/input.h"
#include "platform/render/sprite.h"
#include "platform/ui/ui_button.h"

using namespace ads_test;
using RN = RewardedVideoAdNetwork;

namespace {

// Says that it draws while the rest stays headless, so the ad card's objects are built and can be
// inspected without a display.
class DrawingBackend : public eng::HeadlessBackend {
 public:
  bool draws() const override { return true; }
};

// The backend is swapped in the constructor, before a test boots the ads. The helpers look the
// card up afresh on each call, because a closed card is destroyed and a kept pointer would dangle.
struct CardRig : AdsRig {
  CardRig() { e.set_backend(std::make_unique<DrawingBackend>()); }
  eng::Object* card() { return e.find_quiet("AdCard"); }
  // Null when there is no card, no cross or no button on it, so tests assert it before using it.
  eng::UIButton* close() {
    eng::Object* c = card();
    eng::Object* b = c ? c->child("Close") : nullptr;
    return b ? b->get<eng::UIButton>() : nullptr;
  }
  std::string text(const char* child) {
    eng::Object* o = card() ? card()->child(child) : nullptr;
    return o && o->get<eng::TextLabel>() ? o->get<eng::TextLabel>()->text : "";
  }
  // How far the bar has filled, 0 to 1 (its fill grows from the left edge).
  float progress(float full_scale) {
    // Without a card or bar the result is -1, outside the range of a real bar, so a missing bar
    // can't pass for an empty one.
    eng::Object* f = card() ? card()->child("Progress_Fill") : nullptr;
    return f ? f->local_scale().x / full_scale : -1;
  }
};

// The same video twice: closed after one second it earns nothing, left to run out it earns one
// reward.
TEST(AdCard, RewardedCardSkippedEarlyEarnsNothingAndWatchedToTheEndEarns) {
  CardRig rig;
  rig.boot({placement({}, InterstitialAdNetwork::None, {RN::Admob}, RN::None)});
  rig.ads->LoadRewardedVideo();
  rig.seconds(0.2);
  int rewards = 0;
  rig.ads->ShowRewardedVideo(0, [&] { ++rewards; });
  ASSERT_TRUE(rig.close());
  EXPECT_EQ(rig.text("Network"), "Admob");
  rig.seconds(1.0);
  // One second of a five second video is 1 / 5 = 0.2 of the bar.
  EXPECT_NEAR(rig.progress(1), 0.2f, 0.02f) << "the bar shows the time, for a child who cannot read";
  EXPECT_TRUE(rig.close()->object().active_in_hierarchy());
  EXPECT_TRUE(rig.close()->interactable) << "a rewarded video can be skipped at once";
  // Kept as a number because the button goes away with its card, and the second card's cross is
  // compared with it.
  const float skip_size = rig.close()->object().local_scale().x;
  rig.close()->click();
  // The click is followed by a frame so that the card's removal has taken effect before the
  // lookup.
  rig.e.frame();
  EXPECT_EQ(rig.card(), nullptr);
  EXPECT_EQ(rewards, 0);

  rig.seconds(0.2);  // the closed video loaded its successor
  rig.ads->ShowRewardedVideo(0, [&] { ++rewards; });
  // Half a second past the end: the bar stops at 1 and the card waits for the cross.
  rig.seconds(5.5);
  ASSERT_TRUE(rig.close());
  EXPECT_NEAR(rig.progress(1), 1.0f, 0.001f);
  EXPECT_GT(rig.close()->object().local_scale().x, 1.5f * skip_size) << "the cross is large once the reward is earned";
  rig.close()->click();
  rig.e.frame();
  EXPECT_EQ(rewards, 1);
}

// For an interstitial the cross is hidden and disabled until the countdown of five seconds is
// over, and until then the panel takes the presses.
TEST(AdCard, InterstitialCardClosesOnlyAfterTheCountdown) {
  CardRig rig;
  rig.boot({placement({InterstitialAdNetwork::Facebook}, InterstitialAdNetwork::None)});
  rig.ads->ShowInterstitial(0);
  ASSERT_TRUE(rig.close());
  EXPECT_FALSE(rig.close()->interactable);
  EXPECT_FALSE(rig.close()->object().active_in_hierarchy()) << "no cross that does nothing";
  EXPECT_EQ(&rig.e.input().ui_at({-500, 300})->object(), rig.card()->child("Panel")) << "the card takes every press";
  // The hidden cross's place is read now, so the same point can be pressed before and after the
  // countdown.
  eng::Vec3 at = rig.close()->object().local_position();
  EXPECT_EQ(&rig.e.input().ui_at({at.x, at.y})->object(), rig.card()->child("Panel"));
  rig.seconds(5.1);
  EXPECT_TRUE(rig.close()->interactable);
  EXPECT_EQ(rig.e.input().ui_at({at.x, at.y}), rig.close()) << "then a large cross closes it";
  rig.close()->click();
  rig.e.frame();
  EXPECT_EQ(rig.card(), nullptr);
  EXPECT_EQ(rig.count("Interstitial ad did close."), 1);
}

// Three ways to set a profile: scenario command, environment variable and command line flags.
TEST(AdProfileSources, ScenarioCommandAndEnvironmentSetProfiles) {
  reset_networks();
  {
    salon::GameDriver driver;
    const salon::ScenarioCommand* ad = salon::find_scenario_command("ad");
    ASSERT_TRUE(ad);
    (*ad)(driver, {"rivex", "skipped", "delay=1.5"});
    EXPECT_EQ(eng::adsdk::profiles().get("rivex").outcome, eng::adsdk::Outcome::Skipped);
    EXPECT_DOUBLE_EQ(eng::adsdk::profiles().get("rivex").load_delay, 1.5);
    // An unknown network and a missing outcome are both refused by throwing.
    EXPECT_THROW((*ad)(driver, {"unity", "fill"}), std::exception);
    EXPECT_THROW((*ad)(driver, {"admob"}), std::exception);
  }
  AdsRig rig;
  // Starts from a network that fills, so the "nofill" below can only come from the environment
  // variable.
  eng::adsdk::profiles().apply("applovin=fill", nullptr);

  ::setenv("SALON_AD_PROFILE", "applovin=nofill", 1);
  EXPECT_EQ(apply_ad_env(), std::nullopt);
  ::unsetenv("SALON_AD_PROFILE");
  EXPECT_FALSE(eng::adsdk::profiles().get("applovin").fill);

  const char* argv[] = {"salon", "--headless", "--ad-profile", "admob=fail=Boom", "--ad-service", "ftp://x"};
  // The good flag takes effect although the other one is refused: the Admob error is set, while
  // the service address stays empty.
  auto problem = apply_ad_flags(6, argv);
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("--ad-service"), std::string::npos);
  EXPECT_EQ(eng::adsdk::profiles().get("admob").load_error, "Boom");
  EXPECT_TRUE(ServerCommunicator::LINK_BASE.empty());
}

}  // namespace
