// The ad service's placement document laid over the authored configuration, and the authored
// configuration's own file.
#include <gtest/gtest.h>

#include "ads/AdSettings.h"
#include "ads/AdTypes.h"

using namespace VantorStudio;

namespace {

AdConfiguration authored() {
  AdConfiguration c;
  c.appName = "salon";
  c.scenes.resize(4);
  c.scenes[3].interstitialAdSequence = {InterstitialAdNetwork::Rivex};
  c.adIds.admobBannerId = "authored-banner";
  c.adIds.facebookBannerId = "authored-fb";
  c.adIds.admobPublisherId = "pub-authored";
  return c;
}

TEST(AdDocument, OnlyHideAdsTurnsAdsOffAndKeepsEverythingElse) {
  AdConfiguration c = authored();
  auto out = apply_document(R"({"hide_ads": 1})", c);
  EXPECT_EQ(out.result, DocumentResult::Applied);
  EXPECT_TRUE(c.stopShowingAds);
  AdConfiguration expected = authored();
  expected.stopShowingAds = true;
  EXPECT_EQ(c, expected);
}

TEST(AdDocument, HideAdsMustBeAnInteger) {
  struct Case {
    const char* value;
    bool accepted;
    bool stops;
  } cases[] = {
      {"0", true, false},      {"7", true, true},         {"-1", true, true},        {"\"1\"", true, true},
      {"\" 0 \"", true, false}, {"1.5", false, false},     {"true", false, false},    {"null", false, false},
      {"\"yes\"", false, false}, {"\"\"", false, false},  {"4294967296", false, false}, {"[1]", false, false},
  };
  for (const Case& k : cases) {
    AdConfiguration c = authored();
    auto out = apply_document(std::string(R"({"ad_show_mechanism": "RoundRobin", "hide_ads": )") + k.value + "}", c);
    EXPECT_EQ(out.result == DocumentResult::Applied, k.accepted) << k.value;
    EXPECT_EQ(c.stopShowingAds, k.stops) << k.value;
    // A refused "hide_ads" ends the reading before the keys after it.
    EXPECT_EQ(c.adShowMechanism == AdShowMechanism::RoundRobin, k.accepted) << k.value;
  }
}

TEST(AdDocument, EnumerationsByNameInAnyCaseOrByNumber) {
  struct Case {
    const char* value;
    AdShowMechanism expected;
  } cases[] = {
      {"\"RoundRobin\"", AdShowMechanism::RoundRobin}, {"\"roundrobin\"", AdShowMechanism::RoundRobin},
      {"\"ROUNDROBIN\"", AdShowMechanism::RoundRobin}, {"1", AdShowMechanism::RoundRobin},
      {"\"1\"", AdShowMechanism::RoundRobin},         {"\"Round Robin\"", AdShowMechanism::Priority},
      {"\"nonsense\"", AdShowMechanism::Priority},     {"2", AdShowMechanism::Priority},
      {"-1", AdShowMechanism::Priority},               {"{}", AdShowMechanism::Priority},
  };
  for (const Case& k : cases) {
    AdConfiguration c = authored();
    c.adShowMechanism = AdShowMechanism::RoundRobin;
    apply_document(std::string(R"({"ad_show_mechanism": )") + k.value + "}", c);
    EXPECT_EQ(c.adShowMechanism, k.expected) << k.value;
  }
}

TEST(AdDocument, ScenesReplaceTheWholeTableAndMissingKeysGiveMemberZero) {
  AdConfiguration c = authored();
  apply_document(R"({"scenes": [
      {"name": "gameplay", "banner_ad": "Facebook", "banner_ad_size": "SmartBanner", "banner_ad_position": "bottomright",
       "interstitial_sequence": ["Admob", "chartboost", "Unknown", 4], "failover_interstitial": "Rivex",
       "rewarded_sequence": ["Facebook"], "failover_rewarded": "Admob"},
      {}]})",
                 c);
  ASSERT_EQ(c.scenes.size(), 2u);
  const Scene& s = c.scenes[0];
  EXPECT_EQ(s.name, SceneName::Gameplay);
  EXPECT_EQ(s.bannerAd, BannerAdNetwork::Facebook);
  EXPECT_EQ(s.bannerAdSize, BannerAdSize::SmartBanner);
  EXPECT_EQ(s.bannerAdPosition, BannerAdPosition::BottomRight);
  EXPECT_EQ(s.interstitialAdSequence, (std::vector<InterstitialAdNetwork>{InterstitialAdNetwork::Admob, InterstitialAdNetwork::Chartboost,
                                                                          InterstitialAdNetwork::None, InterstitialAdNetwork::Applovin}));
  EXPECT_EQ(s.failOverInterstitialAd, InterstitialAdNetwork::Rivex);
  EXPECT_EQ(s.rewardedVideoAdSequence, std::vector<RewardedVideoAdNetwork>{RewardedVideoAdNetwork::Facebook});
  EXPECT_EQ(s.failOverRewardedAd, RewardedVideoAdNetwork::Admob);
  EXPECT_EQ(c.scenes[1], Scene{});
}

TEST(AdDocument, IdsArePerNetworkAndAPresentNetworkClearsItsMissingKeys) {
  AdConfiguration c = authored();
  apply_document(R"({"ids": {"Admob": {"app_id": "a", "ad_unit_interstitial": "i"},
                             "Applovin": {"sdk_key": "k"}, "Chartboost": {"app_signature": "sig"}}})",
                 c);
  EXPECT_EQ(c.adIds.admobAppId, "a");
  EXPECT_EQ(c.adIds.admobInterstitialId, "i");
  EXPECT_EQ(c.adIds.admobBannerId, "") << "Admob is present, its banner key is not";
  EXPECT_EQ(c.adIds.admobPublisherId, "pub-authored") << "never read from the document";
  EXPECT_EQ(c.adIds.facebookBannerId, "authored-fb") << "Facebook is absent";
  EXPECT_EQ(c.adIds.applovinSdkKey, "k");
  EXPECT_EQ(c.adIds.chartboostAppSignature, "sig");
  EXPECT_EQ(c.adIds.chartboostAppId, "");
}

TEST(AdDocument, WrongTypesAreReadAsDefaultsAndNoted) {
  AdConfiguration c = authored();
  auto out = apply_document(R"({"scenes": {"name": "MainMenu"}, "ids": {"Admob": {"app_id": 5}, "Facebook": "x"}})", c);
  EXPECT_EQ(out.result, DocumentResult::Applied);
  EXPECT_EQ(c.scenes.size(), 4u) << "a non-array \"scenes\" keeps the table";
  EXPECT_EQ(c.adIds.admobAppId, "");
  EXPECT_EQ(c.adIds.facebookBannerId, "authored-fb");
  EXPECT_EQ(out.notes.size(), 3u);

  AdConfiguration d = authored();
  apply_document(R"({"scenes": [5, {"interstitial_sequence": "Admob", "banner_ad": ["Admob"]}]})", d);
  ASSERT_EQ(d.scenes.size(), 2u);
  EXPECT_EQ(d.scenes[0], Scene{});
  EXPECT_TRUE(d.scenes[1].interstitialAdSequence.empty());
  EXPECT_EQ(d.scenes[1].bannerAd, BannerAdNetwork::None);
}

TEST(AdDocument, InvalidDocumentsChangeNothing) {
  for (const char* text : {"{", "not json", "[1, 2]", "\"text\"", "{\"hide_ads\": 0,}"}) {
    AdConfiguration c = authored();
    auto out = apply_document(text, c);
    EXPECT_EQ(out.result, DocumentResult::InvalidJson) << text;
    EXPECT_EQ(c, authored()) << text;
  }
}

TEST(AdDocument, AppReportReadsBackUnchanged) {
  AdConfiguration c = authored();
  c.platform = Platform::Apple;
  c.scenes[0].bannerAdPosition = BannerAdPosition::TopRight;
  c.scenes[0].rewardedVideoAdSequence = {RewardedVideoAdNetwork::Chartboost};
  c.settings = {true, 5, 2.5f};
  EXPECT_EQ(configuration_from_json(configuration_to_json(c)), c);
}

TEST(AdDocument, SecretsAreMaskedForTheLog) {
  std::string shown = redact_document(R"({"ids": {"Applovin": {"sdk_key": "s3cret"}, "Chartboost": {"app_signature": "sig"}}})");
  EXPECT_EQ(shown.find("s3cret"), std::string::npos);
  EXPECT_EQ(shown.find("sig\""), std::string::npos);
  EXPECT_NE(shown.find("***"), std::string::npos);
}

TEST(AdAuthoredConfiguration, DataFileServesTheGamesFourPlacementsWithTestAds) {
  std::string error;
  auto a = load_authored_ads(&error);
  ASSERT_TRUE(a) << error;
  EXPECT_GE(a->config.scenes.size(), 4u);
  EXPECT_TRUE(a->config.useTestAds);
  EXPECT_FALSE(a->config.bundleIdentifier.empty());
  EXPECT_FALSE(a->admobTestBanner.empty());
  for (const Scene& s : a->config.scenes) {
    EXPECT_FALSE(s.interstitialAdSequence.empty());
    EXPECT_FALSE(s.rewardedVideoAdSequence.empty());
  }
}

TEST(AdSettingsFlags, ServiceAddressMustBeHttpAndEndsWithASlash) {
  EXPECT_EQ(normalize_service_url("http://127.0.0.1:8080"), "http://127.0.0.1:8080/");
  EXPECT_EQ(normalize_service_url("https://ads.example.org/v1/"), "https://ads.example.org/v1/");
  EXPECT_EQ(normalize_service_url("file:///etc/passwd"), std::nullopt);
  EXPECT_EQ(normalize_service_url("http://"), std::nullopt);
  EXPECT_EQ(normalize_service_url("http://a b/"), std::nullopt);
}

}  // namespace
