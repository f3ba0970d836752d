// The ad service's placement document laid over the authored configuration, and the authored
// configuration's own file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ads/AdSettings.h"
#include "ads/AdTypes.h"

using namespace VantorStudio;

namespace {

// The starting point of the tests, with values whose loss or survival shows: four scenes, a
// sequence in the last one, and ids of two networks. Each call builds a new copy, so a second call
// serves as the untouched original.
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

// Comparing whole configurations catches a change to whatever other member, not just to those
// named here.
TEST(AdDocument, OnlyHideAdsTurnsAdsOffAndKeepsEverythingElse) {
  AdConfiguration c = authored();
  auto out = apply_document(R"({"hide_ads": 1})", c);
  EXPECT_EQ(out.result, DocumentResult::Applied);
  EXPECT_TRUE(c.stopShowingAds);
  AdConfiguration expected = authored();
  expected.stopShowingAds = true;
  EXPECT_EQ(c, expected);
}

// Whole numbers count, also as a string with blanks around them, and whatever is not 0 stops the
// ads. Fractions, booleans, null and empty strings are refused, and so is 4294967296, which is 2
// to the 32nd and too large for a 32-bit integer.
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
    // The mechanism stands first in the text but must stay unread when "hide_ads" is refused, so
    // the order of reading is the reader's and not the document's.
    auto out = apply_document(std::string(R"({"ad_show_mechanism": "RoundRobin", "hide_ads": )") + k.value + "}", c);
    EXPECT_EQ(out.result == DocumentResult::Applied, k.accepted) << k.value;
    EXPECT_EQ(c.stopShowingAds, k.stops) << k.value;
    // A refused "hide_ads" ends the reading before the keys after it.
    EXPECT_EQ(c.adShowMechanism == AdShowMechanism::RoundRobin, k.accepted) << k.value;
  }
}

// Names match without regard to case but not with a blank inside, and numbers count as numbers or
// strings. What can't be read, or is out of range like 2 and -1, gives Priority.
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
    // Set to the other member first, so that a result of Priority shows the key was read as the
    // default and not skipped.
    c.adShowMechanism = AdShowMechanism::RoundRobin;
    apply_document(std::string(R"({"ad_show_mechanism": )") + k.value + "}", c);
    EXPECT_EQ(c.adShowMechanism, k.expected) << k.value;
  }
}

// The four authored scenes give way to the two of the document. They are not merged by index or
// name, so the Rivex sequence of the fourth is gone.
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
  // An unknown name keeps its place in the sequence as None instead of being dropped, and the
  // number 4 is read as Applovin.
  EXPECT_EQ(s.interstitialAdSequence, (std::vector<InterstitialAdNetwork>{InterstitialAdNetwork::Admob, InterstitialAdNetwork::Chartboost,
                                                                          InterstitialAdNetwork::None, InterstitialAdNetwork::Applovin}));
  EXPECT_EQ(s.failOverInterstitialAd, InterstitialAdNetwork::Rivex);
  EXPECT_EQ(s.rewardedVideoAdSequence, std::vector<RewardedVideoAdNetwork>{RewardedVideoAdNetwork::Facebook});
  EXPECT_EQ(s.failOverRewardedAd, RewardedVideoAdNetwork::Admob);
  // An empty object still makes a scene, with each member at its default.
  EXPECT_EQ(c.scenes[1], Scene{});
}

// A network named under "ids" has its document keys rewritten as a group, with missing ones
// emptied. A network not named keeps its authored ids.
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

// A wrong type doesn't refuse the document. A wrong container counts as absent and keeps what was
// there, while a wrong value inside a proper one gives the default.
TEST(AdDocument, WrongTypesAreReadAsDefaultsAndNoted) {
  AdConfiguration c = authored();
  auto out = apply_document(R"({"scenes": {"name": "MainMenu"}, "ids": {"Admob": {"app_id": 5}, "Facebook": "x"}})", c);
  EXPECT_EQ(out.result, DocumentResult::Applied);
  EXPECT_EQ(c.scenes.size(), 4u) << "a non-array \"scenes\" keeps the table";
  EXPECT_EQ(c.adIds.admobAppId, "");
  EXPECT_EQ(c.adIds.facebookBannerId, "authored-fb");
  // One note each for the "scenes" that is no array, the "app_id" that is a number and the
  // "Facebook" that is no object.
  EXPECT_EQ(out.notes.size(), 3u);

  AdConfiguration d = authored();
  // The 5 is no scene, yet it takes a place in the table as a default scene, so the entry after it
  // keeps its index.
  apply_document(R"({"scenes": [5, {"interstitial_sequence": "Admob", "banner_ad": ["Admob"]}]})", d);
  ASSERT_EQ(d.scenes.size(), 2u);
  EXPECT_EQ(d.scenes[0], Scene{});
  EXPECT_TRUE(d.scenes[1].interstitialAdSequence.empty());
  EXPECT_EQ(d.scenes[1].bannerAd, BannerAdNetwork::None);
}

// Valid JSON tens of thousands of levels deep, far under the size limit: every recursive walk over
// it (reading, masking for the log, writing an error) would overflow the stack.
std::string deep_document(int levels, const std::string& key = "scenes") {
  // The object around the arrays is a level too, so the text nests levels + 1 deep.
  return "{\"" + key + "\": " + std::string(static_cast<std::size_t>(levels), '[') +
         std::string(static_cast<std::size_t>(levels), ']') + "}";
}

// The same depth problem made of objects instead of arrays, under a key the reader has no use for:
// the limit has to hold for the whole text, not just for known keys.
std::string deep_objects(int levels) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += "{\"a\": ";
  // The innermost value makes the text valid JSON, so its depth is the one reason to refuse it.
  s += "1";
  return s + std::string(static_cast<std::size_t>(levels), '}');
}

// A valid array or string is refused like broken text, because a document has to be an object. The
// last entry has one level more than the limit: its arrays reach it and the object around them
// goes past it.
TEST(AdDocument, InvalidDocumentsChangeNothing) {
  const std::vector<std::string> texts = {"{", "not json", "[1, 2]", "\"text\"", "{\"hide_ads\": 0,}",
                                          deep_document(30'000), deep_document(30'000, "hide_ads"), deep_objects(25'000),
                                          deep_document(kMaxDocumentNesting)};
  for (const std::string& text : texts) {
    AdConfiguration c = authored();
    auto out = apply_document(text, c);
    // The text is cut for the failure message, since some of these are tens of thousands of bytes
    // long.
    EXPECT_EQ(out.result, DocumentResult::InvalidJson) << text.substr(0, 40);
    EXPECT_EQ(c, authored()) << text.substr(0, 40);
  }
  AdConfiguration c = authored();
  EXPECT_NE(apply_document(deep_document(30'000), c).error.find("nests deeper than 64 levels"), std::string::npos);
  // 64 - 2 = 62 arrays and the object around them make 63 levels.
  EXPECT_EQ(apply_document(deep_document(kMaxDocumentNesting - 2), c).result, DocumentResult::Applied)
      << "a document just inside the limit is read";
}

// What the log gets of a document it cannot show whole: nothing that could be a key.
TEST(AdDocument, UnreadableDocumentsShowOnlyTheirLengthAndWhereReadingStopped) {
  struct Case {
    const char* name;
    std::string text;
    const char* shown;
  };
  // The first text has 40 bytes and breaks off inside a string, so the reading stops at byte 41,
  // just past its end. The second fails on its first byte.
  const Case cases[] = {
      {"a half-written reply", R"({"ids": {"Applovin": {"sdk_key": "s3cret)", "(40 bytes, not shown: not valid JSON, reading stopped at byte 41)"},
      {"a reply that is not JSON", "sdk_key=s3cret", "(14 bytes, not shown: not valid JSON, reading stopped at byte 1)"},
      {"a number out of range", R"({"sdk_key": "s3cret", "n": 1e19999999})", "not shown: not valid JSON, a number out of range"},
      {"a document too deep", R"({"sdk_key": "s3cret", "x": )" + deep_document(100) + "}", "not shown: it nests deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string shown = redact_document(c.text);
    EXPECT_EQ(shown.find("s3cret"), std::string::npos) << shown;
    // A search and not a comparison, because the last two expected texts leave out the length in
    // front.
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
  }
  AdConfiguration config = authored();
  auto out = apply_document(R"({"hide_ads": {"sdk_key": "s3cret"}})", config);
  EXPECT_EQ(out.result, DocumentResult::BadHideAds);
  // The error names the type of the refused value and not its content, so the key inside doesn't
  // get into the message.
  EXPECT_EQ(out.error, "\"hide_ads\" is not an integer: a JSON object");
}

// Writing and reading must mirror each other: a member that one side forgets comes back as its
// default and breaks the comparison, provided it was set to something else here.
TEST(AdDocument, AppReportReadsBackUnchanged) {
  AdConfiguration c = authored();
  c.platform = Platform::Apple;
  c.scenes[0].bannerAdPosition = BannerAdPosition::TopRight;
  c.scenes[0].rewardedVideoAdSequence = {RewardedVideoAdNetwork::Chartboost};
  // 2.5 has an exact binary form, so the float survives the trip through JSON and can be compared
  // for equality.
  c.settings = {true, 5, 2.5f};
  EXPECT_EQ(configuration_from_json(configuration_to_json(c)), c);
}

// Whatever a secret-looking name holds, and however it is spelled, its value never reaches the log.
TEST(AdDocument, SecretsAreMaskedForTheLogWhateverTheirTypeOrCase) {
  // The secret is given as a string, inside an array and inside an object, under names in snake
  // case, capitals and camel case, and in a scene as well as among the ids.
  const char* documents[] = {
      R"({"ids": {"Applovin": {"sdk_key": "s3cret"}, "Chartboost": {"app_signature": "s3cret"}}})",
      R"({"ids": {"Applovin": {"sdk_key": ["s3cret"]}}})",
      R"({"ids": {"Applovin": {"sdk_key": {"v": "s3cret"}}}})",
      R"({"ids": {"Applovin": {"SDK_KEY": "s3cret"}}})",
      R"({"adIds": {"applovinSdkKey": "s3cret", "chartboostAppSignature": "s3cret"}})",
      R"({"scenes": [{"api_token": "s3cret"}]})",
  };
  for (const char* doc : documents) {
    SCOPED_TRACE(doc);
    std::string shown = redact_document(doc);
    EXPECT_EQ(shown.find("s3cret"), std::string::npos) << shown;
    // The mask must be there too, since leaving the key out altogether would also pass the check
    // above.
    EXPECT_NE(shown.find("***"), std::string::npos) << shown;
  }
  // What is not secret stays readable.
  EXPECT_NE(redact_document(R"({"ids": {"Admob": {"app_id": "ca-app-1"}}})").find("ca-app-1"), std::string::npos);
}

// A reply that is not a document is never shown, even when it is valid JSON.
TEST(AdDocument, RepliesThatAreNotObjectsAreNotShown) {
  // A string, an array and a number: each parses, but has no key names by which a secret could be
  // told apart, so the content is withheld as a whole.
  for (const char* reply : {R"("s3cret")", R"(["s3cret"])", "4711"}) {
    SCOPED_TRACE(reply);
    std::string shown = redact_document(reply);
    EXPECT_EQ(shown.find("s3cret"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("4711"), std::string::npos) << shown;
    EXPECT_NE(shown.find("not a document"), std::string::npos) << shown;
  }
}

// Reads the real data file, so an edit that empties a sequence or turns test ads off fails here.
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

// Only the game's own data counts: a copy where the game happens to be started is not read, and
// a file too deep to walk is refused with its name.
TEST(AdAuthoredConfiguration, IsLookedUpBesideTheGameOnlyAndRefusedWhenTooDeep) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's directory.
  const fs::path work = fs::path(::testing::TempDir()) / ("salon-stray-" + std::to_string(::getpid()));
  fs::create_directories(work / "assets" / "ads");
  // A well-formed file at the same relative path, so that a lookup from the working directory
  // would find it and return "stray".
  std::ofstream(work / "assets" / "ads" / "ad_config.json") << R"({"appName": "stray", "scenes": []})";
  const fs::path was = fs::current_path();
  fs::current_path(work);
  std::string error;
  auto a = load_authored_ads(&error);
  // Restored before the first assertion: a failing ASSERT leaves the function, and later tests
  // would then run in the stray directory.
  fs::current_path(was);
  ASSERT_TRUE(a) << error;
  EXPECT_NE(a->config.appName, "stray");
  EXPECT_NE(a->file, fs::path("assets") / "ads" / "ad_config.json");

  const fs::path deep = work / "deep.json";
  std::ofstream(deep) << deep_document(30'000);
  // The override is shared state. It is cleared right after the call, and the check between is an
  // EXPECT, so a failure still gets to the clearing.
  ad_settings().config_file = deep;
  EXPECT_FALSE(load_authored_ads(&error));
  ad_settings().config_file.clear();
  // The opening object and key take 11 bytes and 63 arrays fill levels 2 to 64, so 11 + 63 = 74
  // bytes come before the bracket that is too deep.
  EXPECT_EQ(error, deep.string() + " nests deeper than 64 levels (at byte 74)");
  fs::remove_all(work);
}

// The slash is added only where it is missing, so paths can be appended directly. Another scheme,
// an empty host or a blank in the address gives no value.
TEST(AdSettingsFlags, ServiceAddressMustBeHttpAndEndsWithASlash) {
  EXPECT_EQ(normalize_service_url("http://127.0.0.1:8080"), "http://127.0.0.1:8080/");
  EXPECT_EQ(normalize_service_url("https://ads.example.org/v1/"), "https://ads.example.org/v1/");
  EXPECT_EQ(normalize_service_url("file:///etc/passwd"), std::nullopt);
  EXPECT_EQ(normalize_service_url("http://"), std::nullopt);
  EXPECT_EQ(normalize_service_url("http://a b/"), std::nullopt);
}

}  // namespace
