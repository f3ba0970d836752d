// The facade's placement rules over the simulated networks.
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/AdSettings.h"
#include "ads_rig.h"
#include "platform/prefs/pref_store.h"

using namespace ads_test;
using IN = InterstitialAdNetwork;
using RN = RewardedVideoAdNetwork;

namespace {

// These are network names as the log prints them, colour tags included. They are searched for as
// plain substrings and pasted into whole expected lines, so they must match the log text character
// for character.
const std::string kAdmob = "<color=blue>AdmobAdsController</color>";
const std::string kFacebook = "<color=blue>AudienceNetworkController</color>";
const std::string kApplovin = "<color=blue>ApplovinAdsController</color>";

// Which network the first decision line of each call named.
std::string decided(const std::vector<std::string>& lines) {
  // The outer loop runs over the lines, so the earliest line naming a network wins, whatever later
  // lines say. Within one line the order of the constants decides, not the order in the text.
  for (const auto& l : lines)
    for (const std::string* n : {&kAdmob, &kFacebook, &kApplovin})
      if (l.find(*n) != std::string::npos) return *n;
  // A call that named none of the three, or logged nothing, gives "none", which no expectation can
  // mistake for a network.
  return "none";
}

TEST(AdFacade, PriorityShowsTheSecondNetworkWhenOnlyItIsLoaded) {
  AdsRig rig;
  // The profile goes in before boot because an adapter may already load an ad while it starts, as
  // Facebook does.
  set_profile("admob=nofill");
  rig.boot({placement({IN::Admob, IN::Facebook}, IN::Rivex)});
  rig.ads->LoadInterstitial();
  rig.seconds(0.2);
  // The mark is taken just before the call under test, so lines_since(m) leaves out what start-up
  // and loading logged.
  auto m = rig.mark();
  rig.ads->ShowInterstitial(0);
  auto lines = rig.lines_since(m);
  // The size is asserted first because both entries are indexed below. Exactly two lines also
  // means that the failover, Rivex, was never mentioned.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "<color=yellow><b>WARNING:</b></color> Couldn't load interstitial ad network " + kAdmob +
                          " at scene index 0. Trying for another network");
  EXPECT_EQ(lines[1], "<color=green><b>SUCCESS:</b></color> Showing interstitial ad " + kFacebook + " at scene index 0");
}

TEST(AdFacade, RoundRobinTriesEachNetworkInTurnWhetherOrNotItShowed) {
  AdsRig rig;
  set_profile("facebook=nofill");
  rig.boot({placement({IN::Admob, IN::Facebook, IN::Applovin}, IN::None)}, AdShowMechanism::RoundRobin);
  rig.ads->LoadInterstitial();
  rig.seconds(0.2);
  std::vector<std::string> tried;
  // Four calls over three entries take positions 0, 1, 2 and then 0 again. Facebook has nothing to
  // show on its turn, yet decided() still finds it, because the line that passes over it names it
  // first.
  for (int call = 0; call < 4; ++call) {
    auto m = rig.mark();
    rig.ads->ShowInterstitial(0);
    tried.push_back(decided(rig.lines_since(m)));
    rig.seconds(1.0);  // a shown ad closes (and Admob loads its next one)
  }
  EXPECT_EQ(tried, (std::vector<std::string>{kAdmob, kFacebook, kApplovin, kAdmob}));
  // The fourth call used position 0, so the counter now stands at 1.
  EXPECT_EQ(rig.ads->roundRobinInterstitialAdIndex, 1);
}

// A network whose SDK raises on every show (it stays loaded, so it is picked every time) is logged
// and passed over as one with nothing loaded is: the next network, the failover, the turn moves on.
TEST(AdFacade, ANetworkThatRaisesWhileShowingIsPassedOver) {
  // One row of the table: a placement, a mechanism and the network expected to show on each call.
  // The length of shown also sets how many calls are made.
  struct Case {
    const char* name;
    AdShowMechanism mechanism;
    std::vector<IN> sequence;
    IN failover;
    std::vector<std::string> shown;  // by each call, in turn
  };
  // In the round robin row Admob raises at position 0 and Applovin stands in, Facebook shows at
  // position 1, then position 0 comes round again and Applovin stands in once more. Both priority
  // rows start with Admob on each of their two calls.
  const Case cases[] = {
      {"priority: the next network", AdShowMechanism::Priority, {IN::Admob, IN::Facebook}, IN::None, {kFacebook, kFacebook}},
      {"priority: the failover", AdShowMechanism::Priority, {IN::Admob}, IN::Facebook, {kFacebook, kFacebook}},
      {"round robin: the failover, and the turn moves on", AdShowMechanism::RoundRobin, {IN::Admob, IN::Facebook},
       IN::Applovin, {kApplovin, kFacebook, kApplovin}},
  };
  // The text after the network name is the message given to showraise in the profile, so a match
  // shows that the SDK's own error text reaches the log.
  const std::string raised = "<color=red><b>ERROR:</b></color> Exception Occured during showing interstitial ad network " +
                             kAdmob + ". Exeption: SDK exploded";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own rig, so the round robin counter and the log start afresh.
    AdsRig rig;
    set_profile("admob=showraise=SDK exploded");
    rig.boot({placement(c.sequence, c.failover)}, c.mechanism);
    std::vector<std::string> shown;
    int raises = 0;
    for (std::size_t call = 0; call < c.shown.size(); ++call) {
      // Loading again on each round gives the network that showed last time an ad for this call,
      // whether or not it reloads by itself.
      rig.ads->LoadInterstitial();
      rig.seconds(0.2);
      auto m = rig.mark();
      rig.ads->ShowInterstitial(0);
      // The last network named as showing (the one that raised was named first).
      auto showing = rig.lines_since(m, "Showing ");
      // decided() takes the first name it meets, so it is handed only the last "Showing " line;
      // otherwise Admob, named before it raised, would win. The empty check is needed because
      // back() on an empty vector is undefined.
      shown.push_back(showing.empty() ? "none" : decided({showing.back()}));
      raises += static_cast<int>(rig.lines_since(m, raised).size());
      rig.seconds(1.0);  // the shown ad closes
    }
    EXPECT_EQ(shown, c.shown);
    // Two holds for every row: the priority rows meet Admob on both calls, and the round robin row
    // meets it on calls one and three.
    EXPECT_EQ(raises, 2) << "logged each time it raised";
    if (c.mechanism == AdShowMechanism::RoundRobin) {
      // Three calls over two positions move the counter 0, 1, 0, 1, so a raise advances the turn
      // just as a shown ad does.
      EXPECT_EQ(rig.ads->roundRobinInterstitialAdIndex, 1);
    }
  }
}

TEST(AdFacade, WithoutAnAuthoredConfigurationOrAServiceTheLogSaysSo) {
  ad_settings().config_file = std::filesystem::path(::testing::TempDir()) / "no-such-ad-config.json";
  AdsRig rig;
  // The facade is created directly rather than through boot(), which would hand it placements;
  // this case needs it to find none.
  rig.ads = VantorAds::Instance();
  rig.settle();
  // ad_settings() is shared state that outlives this rig, so the path is taken out again before
  // any expectation can end the test.
  ad_settings().config_file.clear();
  EXPECT_EQ(rig.count("No authored ad configuration: cannot read"), 1);
  EXPECT_EQ(rig.count("No ad service is set and there is no authored ad configuration: no ads this run"), 1);
  EXPECT_EQ(rig.count("using the authored ad configuration"), 0);
  EXPECT_TRUE(rig.ads->adNetworks.empty());
}

TEST(AdFacade, ChartboostEntryIsReportedEveryTimeAndTheNextNetworkServes) {
  AdsRig rig;
  rig.boot({placement({IN::Chartboost, IN::Admob}, IN::None)});
  rig.ads->LoadInterstitial();
  rig.seconds(0.2);
  const std::string missing = "<color=red><b>ERROR:</b></color> Couldn't find interstitial ad network "
                              "<color=blue>Chartboost</color> at scene index 0";
  for (int call = 1; call <= 2; ++call) {
    rig.ads->ShowInterstitial(0);
    // count() looks at the whole log, so the total must grow by exactly one per call. A message
    // reported only the first time would fail on the second round.
    EXPECT_EQ(rig.count(missing), call);
    EXPECT_EQ(rig.count("Showing interstitial ad " + kAdmob), call);
    rig.seconds(1.0);
  }
  // Admob is second in the sequence but first among the adapters, since the Chartboost entry takes
  // no slot.
  EXPECT_EQ(rig.adapter<AdmobAdsController>(), rig.ads->adNetworks.at(0).get()) << "Chartboost gets no adapter";
  EXPECT_EQ(rig.ads->adNetworks.size(), 1u);
}

TEST(AdFacade, StopShowingAdsKeepsRewardedVideosOnly) {
  AdsRig rig;
  rig.boot({placement({IN::Admob}, IN::None, {RN::Admob}, RN::None, BannerAdNetwork::Admob)});
  rig.ads->LoadInterstitial();
  rig.ads->LoadRewardedVideo();
  rig.seconds(0.2);
  // The switch is thrown only after both ads have loaded, so the silence below comes from the
  // switch and not from a lack of ads.
  rig.ads->stopShowingAds = true;
  auto m = rig.mark();
  rig.ads->ShowBanner(0);
  rig.ads->ShowInterstitial(0);
  // Even the warnings are absent: a stopped banner or interstitial call returns without logging.
  EXPECT_TRUE(rig.lines_since(m).empty());
  int rewards = 0;
  rig.ads->ShowRewardedVideo(0, [&] { ++rewards; });
  // A second of game time lets the video play out before the reward is counted.
  rig.seconds(1.0);
  EXPECT_EQ(rewards, 1);
  // These counts cover the SDK calls themselves, so the banner was never even created, rather than
  // created and hidden.
  EXPECT_EQ(rig.sdk_calls("admob", "BannerView.create"), 0);
  EXPECT_EQ(rig.sdk_calls("admob", "InterstitialAd.Show"), 0);
}

TEST(AdFacade, NothingLoadedLogsWarningsAndShowsNothing) {
  AdsRig rig;
  // The star covers all networks, including Facebook, which would otherwise have an ad from its
  // start-up.
  set_profile("*=nofill");
  rig.boot({placement({IN::Admob, IN::Facebook}, IN::Rivex)});
  rig.ads->LoadInterstitial();
  rig.seconds(0.2);
  auto m = rig.mark();
  rig.ads->ShowInterstitial(0);
  // The exact count is two, for a sequence of two networks plus a failover.
  EXPECT_EQ(rig.lines_since(m, "WARNING").size(), 2u);
  EXPECT_TRUE(rig.lines_since(m, "SUCCESS").empty());
  EXPECT_FALSE(rig.ads->IsInterstitialLoaded(0));
}

TEST(AdFacade, IndexOutsideThePlacementTableServesNothing) {
  AdsRig rig;
  rig.boot({placement({IN::Admob}, IN::None, {RN::Admob}, RN::None, BannerAdNetwork::Admob)});
  rig.ads->LoadRewardedVideo();
  rig.seconds(0.2);
  bool rewarded = false;
  // The table has one placement, so 1 is the first index past its end. The calls below also try
  // indexes further out and a negative one, through showing, hiding and asking.
  rig.ads->ShowBanner(1);
  rig.ads->ShowInterstitial(3);
  rig.ads->ShowRewardedVideo(-1, [&] { rewarded = true; });
  EXPECT_FALSE(rig.ads->IsRewardedVideoLoaded(2));
  rig.ads->HideBanner(9);
  rig.seconds(1.0);
  // A rewarded video is loaded, so a call that fell back to some valid placement would have paid
  // out the reward here.
  EXPECT_FALSE(rewarded);
  // Five calls were out of range and each logged once, the loaded check included.
  EXPECT_EQ(rig.count("no placement at scene index"), 5);
  EXPECT_EQ(rig.count("<color=red><b>ERROR:</b></color> ShowInterstitial: no placement at scene index 3 (the table has 1)"), 1);
}

TEST(AdFacade, RoundRobinCounterPastAShorterSequenceServesNothingAndStartsOver) {
  AdsRig rig;
  // The round robin counter is shared by all placements, so one moved on by a sequence of three
  // can point past a sequence of one.
  rig.boot({placement({IN::Admob, IN::Facebook, IN::Applovin}, IN::Admob), placement({IN::Admob}, IN::Admob)},
           AdShowMechanism::RoundRobin);
  rig.ads->LoadInterstitial();
  rig.seconds(0.2);
  rig.ads->ShowInterstitial(0);
  rig.seconds(1.0);
  rig.ads->ShowInterstitial(0);
  rig.seconds(1.0);
  // Two calls on placement 0 used positions 0 and 1. The rest of the test depends on the counter
  // being 2, hence the assertion.
  ASSERT_EQ(rig.ads->roundRobinInterstitialAdIndex, 2);
  auto m = rig.mark();
  rig.ads->ShowInterstitial(1);
  auto lines = rig.lines_since(m);
  // A single line means that the failover did not step in, although it is Admob, which is also
  // first in both sequences.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Round robin position 2 is outside the interstitial ad sequence of 1"), std::string::npos);
  // Starting over is what lets placement 1 recover: left at 2, the counter would be refused on
  // every later call for it.
  EXPECT_EQ(rig.ads->roundRobinInterstitialAdIndex, 0);
  rig.ads->ShowInterstitial(1);
  EXPECT_EQ(rig.count("Showing interstitial ad " + kAdmob + " at scene index 1"), 1);
}

TEST(AdFacade, RoundRobinOverAnEmptySequenceServesNothingNotEvenTheFailover) {
  AdsRig rig;
  rig.boot({placement({}, IN::Facebook)}, AdShowMechanism::RoundRobin);
  // The failover has an ad ready, so its absence below is due to the empty sequence alone.
  ASSERT_TRUE(rig.ads->IsInterstitialLoaded(0)) << "Facebook loads one at its start-up";
  auto m = rig.mark();
  rig.ads->ShowInterstitial(0);
  auto lines = rig.lines_since(m);
  ASSERT_EQ(lines.size(), 1u);
  // Position 0 is already outside a sequence of 0, so the range check has to come before any entry
  // is read.
  EXPECT_NE(lines[0].find("Round robin position 0 is outside the interstitial ad sequence of 0"), std::string::npos);
  EXPECT_EQ(rig.sdk_calls("facebook", "InterstitialAd.Show"), 0);
}

TEST(AdFacade, RewardGoesToTheCallbackOrElseToTheEvent) {
  AdsRig rig;
  rig.boot({placement({}, IN::None, {RN::Admob}, RN::None)});
  int events = 0, callbacks = 0;
  // The id is kept because it is the only handle by which remove() can take the listener off
  // again.
  int id = rig.ads->OnRewardedVideoComplete.add([&] { ++events; });
  rig.ads->LoadRewardedVideo();
  rig.seconds(0.2);
  rig.ads->ShowRewardedVideo(0, [&] { ++callbacks; });
  rig.seconds(1.0);
  EXPECT_EQ(callbacks, 1);
  // A callback replaces the event for that video; if both fired, a listener that also pays out
  // would reward the player twice.
  EXPECT_EQ(events, 0);
  rig.ads->ShowRewardedVideo(0);  // the closed video loaded its successor
  rig.seconds(1.0);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(events, 1);
  rig.ads->OnRewardedVideoComplete.remove(id);
  // This video has neither a callback nor a listener, so its reward goes nowhere and the call must
  // still succeed.
  rig.ads->ShowRewardedVideo(0);
  rig.seconds(1.0);
  EXPECT_EQ(events, 1);
}

TEST(AdFacade, LoadedChecksConsultTheFailover) {
  AdsRig rig;
  set_profile("admob=nofill");
  // The two placements differ only in their failover, and nothing is loaded explicitly: the only
  // ad is the one Facebook gets at its start-up. The differing answers below therefore come from
  // the failover.
  rig.boot({placement({IN::Admob}, IN::Facebook), placement({IN::Admob}, IN::None)});
  EXPECT_TRUE(rig.ads->IsInterstitialLoaded(0));
  EXPECT_FALSE(rig.ads->IsInterstitialLoaded(1));
  rig.ads->ShowInterstitial(0);
  EXPECT_EQ(rig.count("<color=green><b>SUCCESS:</b></color> Showing failover interstitial ad " + kFacebook + " at scene index 0"), 1);
}

TEST(AdFacade, LoadAsksOnlyNetworksWithNothingLoaded) {
  AdsRig rig;
  rig.boot({placement({IN::Facebook, IN::Admob}, IN::None)});
  auto m = rig.mark();
  rig.ads->LoadInterstitial();  // Facebook loaded one at its start-up
  // Comparing the whole list, not just looking for Admob, shows that Facebook was not asked a
  // second time.
  EXPECT_EQ(rig.lines_since(m, "Loading Interstitial Network: "),
            std::vector<std::string>{"Loading Interstitial Network: AdmobAdsController"});
}

TEST(AdFacade, StartUpCreatesOneAdapterPerClassInTableOrderAndStartsThemASecondApart) {
  AdsRig rig;
  // The order of first mention fixes the order of the adapters: within a placement the banner,
  // then the interstitial sequence, its failover and the rewarded sequence. That gives Facebook,
  // Admob, Rivex, Applovin. The second placement only repeats these or names Chartboost, so it
  // adds nothing.
  rig.boot({placement({IN::Admob, IN::Admob}, IN::Rivex, {RN::Applovin}, RN::None, BannerAdNetwork::Facebook),
            placement({IN::Admob, IN::Facebook}, IN::Rivex, {RN::Applovin, RN::Chartboost}, RN::Admob)});
  std::vector<std::string> names;
  for (auto& a : rig.ads->adNetworks) names.push_back(a->FullClassName());
  EXPECT_EQ(names, (std::vector<std::string>{"AudienceNetworkController", "AdmobAdsController",
                                             "RivexAdsController", "ApplovinAdsController"}));
  // Start times are read from the log's own game-time stamps, in microseconds.
  std::vector<eng::Micros> at;
  for (auto& l : eng::log().lines())
    if (l.text.rfind("Initializing Network: ", 0) == 0) at.push_back(l.t);
  ASSERT_EQ(at.size(), 4u);
  // The gap is checked as a lower bound because an adapter starts on a frame, which may fall a
  // little after the full second.
  for (std::size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], eng::seconds_to_micros(1.0));
  EXPECT_EQ(rig.count("Trying to caching ad networks"), 1);
  EXPECT_EQ(rig.count("Initializing Start... "), 1);
}

TEST(AdFacade, HideAllAdsHidesBannersAndSavesTheSwitch) {
  AdsRig rig;
  // Placements 0 and 2 have a banner and placement 1 has none, so a walk over the whole table must
  // log for the outer two and stay silent for the middle one.
  rig.boot({placement({}, IN::None, {}, RN::None, BannerAdNetwork::Admob), placement({}, IN::None),
            placement({}, IN::None, {}, RN::None, BannerAdNetwork::Admob)});
  rig.ads->ShowBanner(0);
  rig.seconds(0.2);
  rig.ads->HideAllAds();
  EXPECT_TRUE(rig.ads->stopShowingAds);
  EXPECT_EQ(rig.count("<color=green><b>SUCCESS:</b></color> Hiding banner ad " + kAdmob + " at scene index 0"), 1);
  EXPECT_EQ(rig.count("Hiding banner ad " + kAdmob + " at scene index 2"), 1);
  EXPECT_EQ(rig.count("at scene index 1"), 0);
  // The stored value is what start-up reads to stop ads in a later run, so it has to be saved as
  // well as set.
  EXPECT_EQ(rig.e.prefs().get("REMOVE_ADS"), 1);
  EXPECT_TRUE(rig.e.prefs().saved());
  EXPECT_FALSE(rig.adapter<AdmobAdsController>()->bannerView->visible());
}

TEST(AdFacade, StoredRemoveAdsStopsAdsAfterTheAdaptersAreMade) {
  AdsRig rig;
  // The preference is stored before boot because start-up is when it is read.
  rig.e.prefs().set("REMOVE_ADS", 1);
  rig.boot({placement({IN::Admob}, IN::None, {RN::Admob}, RN::None)});
  EXPECT_TRUE(rig.ads->stopShowingAds);
  // The adapter still exists although ads are stopped, and rewarded videos need it, since they go
  // on working under the switch.
  EXPECT_EQ(rig.ads->adNetworks.size(), 1u);
}

TEST(AdFacade, AlreadyStoppedSetsNothingUp) {
  AdsRig rig;
  rig.ads = VantorAds::Instance();
  // The switch is set before the first frame runs, so start-up finds it on. A stored REMOVE_ADS
  // takes effect later, once the adapters exist.
  rig.ads->stopShowingAds = true;
  rig.seconds(2.0);
  EXPECT_TRUE(rig.ads->adNetworks.empty());
  EXPECT_EQ(rig.count("Trying to caching ad networks"), 0);
}

TEST(AdFacade, EveryCallIsInTheEventStream) {
  AdsRig rig;
  rig.boot({placement({IN::Admob}, IN::None, {RN::Admob}, RN::None, BannerAdNetwork::Admob)});
  // Events from start-up are dropped, so the list below holds only what these calls record.
  eng::events().clear();
  rig.ads->ShowBanner(0);
  rig.ads->HideBanner(0);
  rig.ads->DestroyBanner(0);
  rig.ads->LoadInterstitial();
  rig.ads->ShowInterstitial(0);
  (void)rig.ads->IsInterstitialLoaded(0);
  rig.ads->LoadRewardedVideo();
  rig.ads->ShowRewardedVideo(0, [] {});
  (void)rig.ads->IsRewardedVideoLoaded(0);
  rig.ads->HideAllAds();
  std::vector<std::string> ops;
  for (auto& ev : eng::events().recorded())
    if (ev["type"] == "ad") {
      // Other event types share the stream, so only those of type "ad" are collected, in the order
      // recorded.
      ops.push_back(ev["op"]);
      if (ev["op"] == "ShowInterstitial") {
        EXPECT_EQ(ev["scene"], 0);
      }
    }
  // Ten calls give eleven entries: HideAllAds records itself and then a HideBanner for the one
  // placement with a banner.
  EXPECT_EQ(ops, (std::vector<std::string>{"ShowBanner", "HideBanner", "DestroyBanner", "LoadInterstitial", "ShowInterstitial",
                                           "IsInterstitialLoaded", "LoadRewardedVideo", "ShowRewardedVideo",
                                           "IsRewardedVideoLoaded", "HideAllAds", "HideBanner"}));
}

TEST(AdFacade, AppReportNamesEnumerationsUnderTheFieldNames) {
  AdsRig rig;
  rig.boot({placement({IN::Admob, IN::Chartboost}, IN::Rivex, {RN::Facebook}, RN::None, BannerAdNetwork::Applovin)},
           AdShowMechanism::RoundRobin);
  auto j = nlohmann::json::parse(rig.ads->GenerateAppDataJson());
  EXPECT_EQ(j["adShowMechanism"], "RoundRobin");
  EXPECT_EQ(j["platform"], "Google");
  EXPECT_EQ(j["scenes"][0]["bannerAd"], "Applovin");
  // Chartboost is reported although it gets no adapter, because the report follows the placement
  // table. A brace list of two strings makes a JSON array here; nlohmann builds an object only
  // from a list of key and value pairs.
  EXPECT_EQ(j["scenes"][0]["interstitialAdSequence"], (nlohmann::json{"Admob", "Chartboost"}));
  EXPECT_EQ(j["adIds"]["admobBannerId"], "ca-app-pub-1/1");
  // Parsing discards white space, so indentation has to be looked for in the raw text.
  EXPECT_NE(rig.ads->GenerateAppDataJson().find("\n    \"adIds\""), std::string::npos) << "indented";
}

}  // namespace

namespace {

// An adapter whose every call fails, as a broken SDK would.
struct FailingAdapter : AdNetworkBase {
  [[noreturn]] static void fail() { throw std::runtime_error("SDK exploded"); }
  void Init() override { fail(); }
  void ShowBanner() override { fail(); }
  void ShowBanner(BannerAdSize, BannerAdPosition) override { fail(); }
  void HideBanner() override { fail(); }
  void DestroyBanner() override { fail(); }
  void LoadInterstitial() override { fail(); }
  void ShowInterstitial() override { fail(); }
  // The loaded checks answer false instead of throwing. Loading skips a network that already has
  // an ad, so this answer is what makes the facade call the failing load methods.
  bool IsInterstitialLoaded() override { return false; }
  void LoadRewardedVideo() override { fail(); }
  void ShowRewardedVideo() override { fail(); }
  void ShowRewardedVideo(std::function<void()>) override { fail(); }
  bool IsRewardedVideoLoaded() override { return false; }
  std::string FullClassName() const override { return "Test::FailingAdapter"; }
};

TEST(AdFacade, AdapterErrorsAreLoggedAndTheOthersCarryOn) {
  AdsRig rig;
  rig.ads = VantorAds::Instance();
  // The failing adapter is put in before start-up and so comes first; Admob, added from the
  // placement, follows it. An exception that escaped would keep Admob from starting.
  rig.ads->adNetworks.push_back(std::make_unique<FailingAdapter>());
  rig.ads->scenes = {placement({IN::Admob}, IN::None, {RN::Admob}, RN::None)};
  rig.ads->useTestAds = false;
  rig.settle();
  ASSERT_EQ(rig.ads->adNetworks.size(), 2u);
  const std::string failing = "<color=blue>Test::FailingAdapter</color>. Exeption: SDK exploded";
  EXPECT_EQ(rig.count("<color=red><b>ERROR:</b></color> Exception Occured during initializing ad " + failing), 1);
  EXPECT_EQ(rig.count("AdmobAdsController Init() Called!"), 1) << "the next adapter still starts";
  rig.ads->LoadInterstitial();
  rig.ads->LoadRewardedVideo();
  EXPECT_EQ(rig.count("<color=red><b>ERROR:</b></color> Exception Occured during loading interstitial ad network " + failing), 1);
  EXPECT_EQ(rig.count("<color=red><b>ERROR:</b></color> Exception Occured during loading rewarded ad network " + failing), 1);
  // Admob is asked after the failing adapter, so this line appears only if the loop went on past
  // the exception.
  EXPECT_EQ(rig.count("Loading Interstitial Network: AdmobAdsController"), 1);
  EXPECT_EQ(rig.count("Loading Rewarded Network: AdmobAdsController"), 1);
}

}  // namespace
