#pragma once
// The ad package's configuration: enumerations, placement records, retry settings, network ids,
// and the placement document of the ad service laid over them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace VantorStudio {

enum class Platform : std::int32_t { Google = 0, Apple = 1 };
enum class AdShowMechanism : std::int32_t { Priority = 0, RoundRobin = 1 };
enum class SceneName : std::int32_t {
  MainMenu = 0, LevelSelection = 1, PlayerSelection = 2, Gameplay = 3, Loading = 4,
  ExtraScene1 = 5, ExtraScene2 = 6, ExtraScene3 = 7
};
enum class BannerAdNetwork : std::int32_t { None = 0, Admob = 1, Applovin = 2, Facebook = 3 };
enum class BannerAdSize : std::int32_t { StandardBanner = 0, LargeBanner = 1, SmartBanner = 2 };
enum class BannerAdPosition : std::int32_t { Top = 0, TopLeft = 1, TopRight = 2, Bottom = 3, BottomLeft = 4, BottomRight = 5 };
enum class InterstitialAdNetwork : std::int32_t { None = 0, Admob = 1, Rivex = 2, Chartboost = 3, Applovin = 4, Facebook = 5 };
enum class RewardedVideoAdNetwork : std::int32_t { None = 0, Admob = 1, Rivex = 2, Chartboost = 3, Applovin = 4, Facebook = 5 };

// Member names by value; a value outside the enumeration has no name (its number is written).
template <class E> std::string enum_name(E value);
// By member name (any case) or by number (JSON number or numeric text); anything else gives the
// member with value 0, as the ad service's documents expect.
template <class E> E enum_from_json(const nlohmann::json& j);

struct Scene {
  SceneName name = SceneName::MainMenu;
  BannerAdNetwork bannerAd = BannerAdNetwork::None;
  BannerAdSize bannerAdSize = BannerAdSize::StandardBanner;
  BannerAdPosition bannerAdPosition = BannerAdPosition::Top;
  std::vector<InterstitialAdNetwork> interstitialAdSequence;
  InterstitialAdNetwork failOverInterstitialAd = InterstitialAdNetwork::None;
  std::vector<RewardedVideoAdNetwork> rewardedVideoAdSequence;
  RewardedVideoAdNetwork failOverRewardedAd = RewardedVideoAdNetwork::None;
  bool operator==(const Scene&) const = default;
};

struct Settings {
  bool retryAfterFailingToLoadAd = false;
  std::int32_t maxRetryCount = 3;
  float retryInterval = 1.0f;
  bool operator==(const Settings&) const = default;
};

struct AdIds {
  std::string admobPublisherId, admobAppId, admobBannerId, admobInterstitialId, admobRewardedVideoId;
  std::string rivexAdsGameId, rivexAdsInterstitialPlacementId, rivexAdsRewardedPlacementId;
  std::string chartboostAppId, chartboostAppSignature;
  std::string applovinSdkKey;
  std::string facebookAppId, facebookBannerId, facebookInterstitialId, facebookRewardedVideoId;
  bool operator==(const AdIds&) const = default;
};

// The facade's public configuration fields, authored with the facade and overwritten by the
// ad service's document.
struct AdConfiguration {
  std::string appName;
  std::string bundleIdentifier;
  std::string appleId;
  Platform platform = Platform::Google;
  AdShowMechanism adShowMechanism = AdShowMechanism::Priority;
  bool stopShowingAds = false;
  bool useTestAds = true;
  // A children's game: every network that can be told so treats requests as child-directed, with
  // its strictest content rating. Authored only (the ad service cannot lower it); missing: true.
  bool childDirected = true;
  std::vector<Scene> scenes;
  Settings settings;
  AdIds adIds;
  bool operator==(const AdConfiguration&) const = default;
};

// Outcome of laying a document over a configuration.
enum class DocumentResult {
  Applied,        // every key present was applied (problems with single values are in `notes`)
  InvalidJson,    // not JSON, not a JSON object, or nested too deep to walk: nothing applied
  BadHideAds,     // "hide_ads" is not a 32-bit integer: nothing after it applied
};

struct DocumentOutcome {
  DocumentResult result = DocumentResult::Applied;
  std::string error;               // why the document was refused
  std::vector<std::string> notes;  // values of the wrong type that were read as their defaults
};

// Placement documents nest four levels; one deeper than this is refused before anything parses or
// walks it, so no document can overflow a stack (the reply is read on a worker thread).
inline constexpr int kMaxDocumentNesting = 64;

// Why `text` nests too deep to be read, or nullopt. `what` names it ("the document").
std::optional<std::string> too_deep(std::string_view text, std::string_view what);

// Applies "hide_ads", "ad_show_mechanism", "scenes" and "ids" in that order. Never throws.
DocumentOutcome apply_document(std::string_view text, AdConfiguration& config);

// The whole configuration as JSON under the field names, enumerations by name (the app report),
// and its reading back (the authored defaults file has this form). read_configuration throws
// std::runtime_error naming the field that is wrong.
nlohmann::json configuration_to_json(const AdConfiguration& config);
AdConfiguration configuration_from_json(const nlohmann::json& j);

// A name whose value is masked in the log, in any case: "sdk_key", "SDK_KEY", "app_signature",
// "applovinSdkKey", and anything naming a key, secret, signature, token or password.
bool secret_looking(std::string_view name);
// The document text with the values of secret-looking names masked, whatever their type, for the
// log. Text that is not a document (not a JSON object) shows only what cannot carry a secret: its
// length, its kind, and where reading it stopped.
std::string redact_document(std::string_view text);

}  // namespace VantorStudio
