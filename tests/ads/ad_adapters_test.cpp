// The four adapters over their simulated SDKs.
#include <gtest/gtest.h>

#include "ads/ApplovinAdsController.h"
#include "ads/AudienceNetworkController.h"
#include "ads/RivexAdsController.h"
#include "ads_rig.h"

using namespace ads_test;
using IN = InterstitialAdNetwork;
using RN = RewardedVideoAdNetwork;

namespace {

// Filters the simulated SDKs' journal by network and call name and returns copies in journal
// order. That is why the tests take back() for the latest call and at(0) for the first.
std::vector<nlohmann::json> sdk_entries(std::string_view network, std::string_view call) {
  std::vector<nlohmann::json> out;
  for (auto& j : eng::adsdk::journal_entries())
    if (j["network"] == network && j["call"] == call) out.push_back(j);
  return out;
}

// For Facebook the close of the video is what runs the callback, so a skipped video still counts
// here. The Rivex test below uses the same outcome and expects no callback.
TEST(FacebookAdapter, ClosedRewardedVideoRunsTheCallbackEvenWhenSkippedAndLoadsTheNext) {
  AdsRig rig;
  set_profile("facebook=skipped");
  rig.boot({placement({}, IN::None, {RN::Facebook}, RN::None)});
  rig.ads->LoadRewardedVideo();
  rig.seconds(0.2);
  ASSERT_TRUE(rig.ads->IsRewardedVideoLoaded(0));
  int calls = 0;
  rig.ads->ShowRewardedVideo(0, [&] { ++calls; });
  // One second covers the skipped show, its close and the load that follows, so the checks below
  // see the finished cycle.
  rig.seconds(1.0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(rig.count("Rewarded video ad did close."), 1);
  // Two loads: the one asked for above and the one made after the close, which is why a video is
  // ready again on the next line.
  EXPECT_EQ(rig.sdk_calls("facebook", "RewardedVideoAd.LoadAd"), 2);
  EXPECT_TRUE(rig.ads->IsRewardedVideoLoaded(0));
  // The extra second would expose a later event that ran the same callback again.
  rig.seconds(1.0);
  EXPECT_EQ(calls, 1) << "once";
}

// Rivex ties the callback to a finished video, so a skip gives none. The next load doesn't depend
// on the reward and happens either way.
TEST(RivexAdapter, SkippedRewardedVideoGivesNoCallbackButLoadsAgain) {
  AdsRig rig;
  set_profile("rivex=skipped");
  rig.boot({placement({}, IN::None, {RN::Rivex}, RN::None)});
  EXPECT_EQ(rig.count("RivexAdsController Init() Called!"), 1);
  EXPECT_EQ(rig.count("RivexAds Initialization Completed!"), 1);
  rig.ads->LoadRewardedVideo();
  rig.seconds(0.2);
  EXPECT_EQ(rig.count("RivexAds Rewarded loaded!"), 1);
  bool rewarded = false;
  rig.ads->ShowRewardedVideo(0, [&] { rewarded = true; });
  // Checked before any time passes: showing clears the loaded state at once, and it comes back
  // only with the second load, checked at the end of the test.
  EXPECT_FALSE(rig.ads->IsRewardedVideoLoaded(0)) << "a shown placement is used up";
  rig.seconds(1.0);
  EXPECT_FALSE(rewarded);
  EXPECT_EQ(rig.count("RivexAds RewardedAd Finished Successfully"), 0);
  EXPECT_EQ(rig.sdk_calls("rivex", "Load"), 2);
  EXPECT_TRUE(rig.ads->IsRewardedVideoLoaded(0));
}

// No profile is set, so the simulated video runs to its end. This is the counterpart of the
// skipped case above: one callback and one success line.
TEST(RivexAdapter, WatchedRewardedVideoRunsTheCallbackOnce) {
  AdsRig rig;
  rig.boot({placement({}, IN::None, {RN::Rivex}, RN::None)});
  rig.ads->LoadRewardedVideo();
  rig.seconds(0.2);
  int calls = 0;
  rig.ads->ShowRewardedVideo(0, [&] { ++calls; });
  rig.seconds(1.0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(rig.count("RivexAds RewardedAd Finished Successfully"), 1);
}

// Both ShowBanner overloads, HideBanner and DestroyBanner throw, so a caller must not route banner
// calls to this adapter. No rig is needed because nothing gets as far as the SDK.
TEST(RivexAdapter, HasNoBanners) {
  RivexAdsController rivex;
  EXPECT_THROW(rivex.ShowBanner(), NotImplementedError);
  EXPECT_THROW(rivex.ShowBanner(BannerAdSize::LargeBanner, BannerAdPosition::Top), NotImplementedError);
  EXPECT_THROW(rivex.HideBanner(), NotImplementedError);
  EXPECT_THROW(rivex.DestroyBanner(), NotImplementedError);
}

TEST(RivexAdapter, ShowFailureAndLoadFailureAreLogged) {
  AdsRig rig;
  // The text after the second equals sign is the SDK's message, here "Server busy". The lines
  // expected below don't contain it.
  set_profile("rivex=fail=Server busy");
  rig.boot({placement({IN::Rivex}, IN::None, {RN::Rivex})});
  // Marks the log after the start-up, so that lines_since compares just what the two loads write.
  auto m = rig.mark();
  rig.ads->LoadInterstitial();
  rig.ads->LoadRewardedVideo();
  rig.seconds(0.2);
  // The load failures name the error only; the SDK's own message stays out of them.
  const std::vector<std::string> want = {"RivexAds Interstitial Failed to Load! Error: INTERNAL_ERROR",
                                         "RivexAds Rewarded Failed to Load! Error: INTERNAL_ERROR"};
  // The whole list is compared, so the order counts too: the interstitial was asked for first and
  // fails first.
  EXPECT_EQ(rig.lines_since(m, "Failed to Load!"), want);
  auto* rivex = rig.adapter<RivexAdsController>();
  rivex->isInterstitialLoaded = true;  // the SDK disagrees: nothing is ready
  rivex->ShowInterstitial();
  rig.seconds(0.1);
  // The line ends in a blank because the SDK gives no message with NOT_READY.
  EXPECT_EQ(rig.count("RivexAds Show Failure. error=NOT_READY message= "), 1);
}

// Applovin stands before Admob in the sequence, so the second show reaches Admob only if Applovin
// has nothing left. A reload after the hide would make Applovin serve both.
TEST(ApplovinAdapter, InterstitialIsNotReloadedAfterItIsHidden) {
  AdsRig rig;
  rig.boot({placement({IN::Applovin, IN::Admob}, IN::None)});
  rig.ads->LoadInterstitial();  // Applovin preloaded one at its start-up; Admob loads now
  rig.seconds(0.2);
  rig.ads->ShowInterstitial(0);
  EXPECT_EQ(rig.count("Showing interstitial ad <color=blue>ApplovinAdsController"), 1);
  // Long enough for the first ad to be hidden and for a reload to arrive, if there were one.
  rig.seconds(1.0);
  rig.ads->ShowInterstitial(0);
  EXPECT_EQ(rig.count("Couldn't load interstitial ad network <color=blue>ApplovinAdsController"), 1);
  EXPECT_EQ(rig.count("Showing interstitial ad <color=blue>AdmobAdsController"), 1);
  // Still the single preload from the start-up, after two shows.
  EXPECT_EQ(rig.sdk_calls("applovin", "PreloadInterstitial"), 1);
}

// An event is recognised by a known word anywhere in its text, as in "evt:HIDDENINTER:1". The
// first match in the table ends the search: "REWARDAPPROVED+HIDDENREWARDED" gives the reward but
// leaves the rewarded counter at 0.
TEST(ApplovinAdapter, EventMessagesAreMatchedByContainmentInTableOrder) {
  AdsRig rig;
  struct Case {
    const char* message;
    // The two recheck counters and the number of OnRewarded calls expected after this one message.
    int inter, rewarded, rewards;
  } cases[] = {
      {"LOADINTERFAILED", 1, 0, 0},        {"evt:HIDDENINTER:1", 1, 0, 0},        {"LOADREWARDEDFAILED", 0, 1, 0},
      {"REWARDAPPROVED", 0, 0, 1},         {"HIDDENREWARDED", 0, 1, 0},           {"LOADEDINTER", 0, 0, 0},
      {"REWARDAPPROVED+HIDDENREWARDED", 0, 0, 1}, {"HIDDENINTER+LOADREWARDEDFAILED", 1, 0, 0},
  };
  for (const Case& k : cases) {
    // A new controller for each case, so the counters start from zero and show the effect of one
    // message.
    ApplovinAdsController a;
    // The counters are what the cases read, and they may stay at 0 with rechecks off, as the Admob
    // adapter's does in AdapterRechecks below.
    a.recheckAfterLoadFailed = true;
    int rewards = 0;
    a.OnRewarded = [&] { ++rewards; };
    a.onAppLovinEventReceived(k.message);
    EXPECT_EQ(a.interRecheckCounter, k.inter) << k.message;
    EXPECT_EQ(a.rewardedRecheckCounter, k.rewarded) << k.message;
    EXPECT_EQ(rewards, k.rewards) << k.message;
  }
}

// Each banner position becomes a pair of the SDK's constants, one across and one down. A value
// outside the enumeration, such as 42, falls back to the top centre.
TEST(ApplovinAdapter, BannerPositionCodes) {
  using eng::adsdk::applovin::AppLovin;
  struct Case {
    BannerAdPosition position;
    float x, y;
  } cases[] = {
      {BannerAdPosition::Top, AppLovin::AD_POSITION_CENTER, AppLovin::AD_POSITION_TOP},
      {BannerAdPosition::TopLeft, AppLovin::AD_POSITION_LEFT, AppLovin::AD_POSITION_TOP},
      {BannerAdPosition::TopRight, AppLovin::AD_POSITION_RIGHT, AppLovin::AD_POSITION_TOP},
      {BannerAdPosition::Bottom, AppLovin::AD_POSITION_CENTER, AppLovin::AD_POSITION_BOTTOM},
      {BannerAdPosition::BottomLeft, AppLovin::AD_POSITION_LEFT, AppLovin::AD_POSITION_BOTTOM},
      {BannerAdPosition::BottomRight, AppLovin::AD_POSITION_RIGHT, AppLovin::AD_POSITION_BOTTOM},
      {static_cast<BannerAdPosition>(42), AppLovin::AD_POSITION_CENTER, AppLovin::AD_POSITION_TOP},
  };
  AdsRig rig;
  for (const Case& k : cases) {
    ApplovinAdsController a;
    a.ShowBanner(BannerAdSize::LargeBanner, k.position);
    // The cases share one journal, so the last ShowAd entry is the one this case made.
    auto shown = sdk_entries("applovin", "ShowAd").back();
    EXPECT_FLOAT_EQ(shown["x"].get<float>(), k.x) << static_cast<int>(k.position);
    EXPECT_FLOAT_EQ(shown["y"].get<float>(), k.y) << static_cast<int>(k.position);
  }
}

// A view keeps the size and place it was created with. Asking again with others shows that view as
// it is and stores the new values for the next view created.
TEST(AdmobAdapter, BannerAskedAgainWithAnotherSizeShowsTheExistingView) {
  AdsRig rig;
  AdmobAdsController admob;
  admob.bannerId = "ca-app-pub-1/1";
  admob.ShowBanner(BannerAdSize::StandardBanner, BannerAdPosition::Top);
  rig.seconds(0.2);
  EXPECT_EQ(rig.count("Banner Loaded event received."), 1);
  admob.ShowBanner(BannerAdSize::LargeBanner, BannerAdPosition::Bottom);
  auto created = sdk_entries("admob", "BannerView.create");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0]["size"], "BANNER");
  EXPECT_EQ(created[0]["position"], "Top");
  auto shown = sdk_entries("admob", "BannerView.Show");
  // One Show and one create after two ShowBanner calls: the second call neither made a view nor
  // changed the size.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]["size"], "BANNER");
  EXPECT_TRUE(admob.bannerView->visible());
  // Dropping the view is what lets the stored size and position take effect, since the next
  // ShowBanner has to create one.
  admob.DestroyBanner();
  // Without arguments the stored request is used: LargeBanner, which Admob calls MEDIUM_RECTANGLE,
  // at the bottom.
  admob.ShowBanner();
  created = sdk_entries("admob", "BannerView.create");
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[1]["size"], "MEDIUM_RECTANGLE") << "a view made later takes the size asked last";
  EXPECT_EQ(created[1]["position"], "Bottom");
}

// The three test units are given in the order banner, interstitial, rewarded video, and replace
// the ids from test_ids() during start-up.
TEST(AdmobAdapter, TestModeReplacesTheConfiguredUnitsBeforeAnythingLoads) {
  AdsRig rig;
  rig.ads = VantorAds::Instance();
  rig.ads->scenes = {placement({IN::Admob}, IN::None, {RN::Admob}, RN::None, BannerAdNetwork::Admob)};
  rig.ads->adIds = test_ids();
  rig.ads->useTestAds = true;
  rig.ads->admobTestUnits = {"ca-app-pub-9/10", "ca-app-pub-9/20", "ca-app-pub-9/30"};
  // The settings above must be in place before this call, which brings the adapters up with them.
  rig.settle();
  auto* admob = rig.adapter<AdmobAdsController>();
  ASSERT_TRUE(admob);
  EXPECT_EQ(admob->bannerId, "ca-app-pub-9/10");
  EXPECT_EQ(admob->interstitialId, "ca-app-pub-9/20");
  EXPECT_EQ(admob->rewardedVideoId, "ca-app-pub-9/30");
  rig.ads->LoadInterstitial();
  // The first load request already carries the test unit, so no load went out with the configured
  // id.
  EXPECT_EQ(sdk_entries("admob", "InterstitialAd.LoadAd").at(0)["unit"], "ca-app-pub-9/20");
}

// A children's game: every network that can be told so hears it before its start-up, from the
// authored setting, whose safe value holds when the file does not name it.
TEST(AdapterAudience, EveryNetworkIsToldTheRequestsAreChildDirected) {
  // One row for each network: the call that tells it about the audience, and the fields that call
  // carries in the child-directed case.
  struct Told {
    const char* network;
    const char* call;
    nlohmann::json safe;  // the fields of the call when child-directed
  };
  const Told told[] = {
      {"admob", "SetRequestSettings", {{"tagForChildDirectedTreatment", true}, {"maxAdContentRating", "G"}}},
      {"applovin", "SetIsAgeRestrictedUser", {{"restricted", true}}},
      {"facebook", "SetMixedAudience", {{"mixed", true}}},
      {"rivex", "SetChildDirected", {{"childDirected", true}}},
  };
  EXPECT_TRUE(configuration_from_json(nlohmann::json::object()).childDirected) << "missing: the safe value";
  for (bool childDirected : {true, false}) {
    AdsRig rig;
    rig.ads = VantorAds::Instance();
    // All four networks stand in the sequence so that each adapter is started and makes its call.
    rig.ads->scenes = {placement({IN::Admob, IN::Applovin, IN::Facebook, IN::Rivex}, IN::None, {}, RN::None)};
    rig.ads->adIds = test_ids();
    rig.ads->childDirected = childDirected;
    rig.settle();
    for (const Told& t : told) {
      auto calls = sdk_entries(t.network, t.call);
      // Exactly one entry in each of the two passes, so a network is told once per start-up and
      // entries of the first pass don't carry over.
      ASSERT_EQ(calls.size(), 1u) << t.network;
      // With the setting on, each field must match. With it off, the boolean ones must be false,
      // and the content rating, a string, is left unchecked.
      for (auto& [key, value] : t.safe.items()) {
        if (childDirected) {
          EXPECT_EQ(calls[0][key], value) << t.network << " " << key;
        } else if (value.is_boolean()) {
          EXPECT_EQ(calls[0][key], false) << t.network << " " << key;
        }
      }
    }
  }
}

// With test mode off, Init() leaves the configured id alone even though test units are present.
TEST(AdmobAdapter, TestModeOffKeepsTheConfiguredUnits) {
  AdsRig rig;
  AdmobAdsController admob;
  admob.isTestMode = false;
  admob.interstitialId = "mine";
  admob.testUnits = {"t/1", "t/2", "t/3"};
  admob.Init();
  EXPECT_EQ(admob.interstitialId, "mine");
}

// Five failed loads against a limit of 3: the counter goes 1, 2, 3 and stays there. With rechecks
// off it stays at 0.
TEST(AdapterRechecks, FailedLoadsCountUpToTheLimitOnlyWhenRechecksAreOn) {
  AdsRig rig;
  set_profile("admob=nofill");
  for (bool on : {true, false}) {
    AdmobAdsController admob;
    admob.recheckAfterLoadFailed = on;
    admob.maxRecheckCount = 3;
    for (int i = 0; i < 5; ++i) {
      admob.LoadInterstitial();
      rig.seconds(0.1);
    }
    EXPECT_EQ(admob.interRecheckCounter, on ? 3 : 0);
  }
  // Two passes of five loads. The limit stops the counter but not the loads, and each failure is
  // logged.
  EXPECT_EQ(rig.count("Interstitial Failed to load: No fill"), 10);
}

// Coordinates run from the top left corner: centred is (1280 - 320) / 2 = 480, right is 1280 - 320
// = 960, bottom is 720 - 50 = 670.
TEST(FacebookAdapter, StandardBannerCoordinates) {
  AdsRig rig;  // the headless screen is 1280 x 720; the banner 320 wide, 50 high
  struct Case {
    BannerAdPosition position;
    double x, y;
  } cases[] = {
      {BannerAdPosition::Top, 480, 0},         {BannerAdPosition::TopLeft, 0, 0},
      {BannerAdPosition::TopRight, 960, 0},    {BannerAdPosition::Bottom, 480, 670},
      {BannerAdPosition::BottomLeft, 0, 670},  {BannerAdPosition::BottomRight, 960, 670},
  };
  for (const Case& k : cases) {
    AudienceNetworkController fan;
    fan.ShowBanner(BannerAdSize::StandardBanner, k.position);
    rig.seconds(0.1);
    auto shown = sdk_entries("facebook", "AdView.Show").back();
    EXPECT_DOUBLE_EQ(shown["x"].get<double>(), k.x) << static_cast<int>(k.position);
    EXPECT_DOUBLE_EQ(shown["y"].get<double>(), k.y) << static_cast<int>(k.position);
    EXPECT_DOUBLE_EQ(shown["width"].get<double>(), 320);
  }
  // One load for each of the six positions.
  EXPECT_EQ(rig.count("Loading banner"), 6);
  EXPECT_EQ(rig.count("Banner loaded."), 6);
  // Taken before the call with the bad position, so that an SDK call of whatever kind would show
  // as a longer journal.
  std::size_t before = eng::adsdk::journal_entries().size();
  AudienceNetworkController fan;
  fan.ShowBanner(BannerAdSize::StandardBanner, static_cast<BannerAdPosition>(9));
  EXPECT_EQ(eng::adsdk::journal_entries().size(), before) << "a position outside the enumeration shows nothing";
}

// These two sizes are shown at a named edge instead of at coordinates, so the corner is lost:
// TopLeft is sent as "TOP".
TEST(FacebookAdapter, SmartBannerTakesTheScreenWidthAndLargeTheRectangle) {
  AdsRig rig;
  AudienceNetworkController fan;
  fan.ShowBanner(BannerAdSize::SmartBanner, BannerAdPosition::Bottom);
  rig.seconds(0.1);
  EXPECT_DOUBLE_EQ(fan.bannerAdWidth, 1280);
  EXPECT_EQ(sdk_entries("facebook", "AdView.Show").back()["position"], "BOTTOM");
  // Unlike Admob, a second request on the same controller builds a new view, after which one
  // Dispose stands in the journal.
  fan.ShowBanner(BannerAdSize::LargeBanner, BannerAdPosition::TopLeft);
  rig.seconds(0.1);
  EXPECT_EQ(sdk_entries("facebook", "AdView.create").back()["size"], "RECTANGLE_HEIGHT_250");
  EXPECT_EQ(sdk_entries("facebook", "AdView.Show").back()["position"], "TOP");
  EXPECT_EQ(sdk_entries("facebook", "AdView.Dispose").size(), 1u) << "the earlier view is disposed of";
}

TEST(AdapterBase, RecordImpressionNamesTheAdapter) {
  AdsRig rig;
  AudienceNetworkController fan;
  fan.RecordImpression();
  EXPECT_EQ(rig.count("Recording ad impression for AudienceNetworkController"), 1);
}

}  // namespace
