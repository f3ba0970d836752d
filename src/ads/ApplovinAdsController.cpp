/*
 * Forwards ad calls to AppLovin's static interface and turns the SDK's text messages back into
 * counter steps and rewards. No ad objects are held here: readiness is asked of the SDK each time,
 * and the banner position is the state kept between calls. Messages arrive at a named scene object
 * made in Init, which passes them to the adapter as long as the adapter's lifeline exists.
 */
#include "ads/ApplovinAdsController.h"

#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace VantorStudio {

using eng::adsdk::applovin::AppLovin;

namespace {

// Used both to create the scene object and to register it with the SDK; the two must match or
// messages find no receiver.
constexpr const char* kListenerName = "ApplovinAdsEventListener";

// The kept scene object the SDK sends its messages to; it hands them to the adapter while it lives.
class ApplovinAdsEventListener : public eng::Behaviour, public eng::adsdk::applovin::EventReceiver {
 public:
  ApplovinAdsController* adapter = nullptr;
  // The object is kept across scene loads and may outlive the adapter, so this is tested before
  // the raw pointer is used. A default weak_ptr counts as expired, so nothing is forwarded before
  // Init fills both fields.
  std::weak_ptr<void> alive;
  void onAppLovinEventReceived(const std::string& message) override {
    if (!alive.expired()) adapter->onAppLovinEventReceived(message);
  }
};

}  // namespace

ApplovinAdsController::~ApplovinAdsController() = default;

// The order matters: the listener object exists before its name is registered, the key and the age
// flag are set before InitializeSdk, and the preload comes last so that its outcome has a
// listener.
void ApplovinAdsController::Init() {
  eng::log().write("ApplovinAdsController Init() Called!");
  eng::Engine& e = eng::engine();
  eng::Object& o = e.create_object(kListenerName);
  auto& listener = o.add<ApplovinAdsEventListener>();
  listener.adapter = this;
  listener.alive = life_.lifeline();
  e.keep_across_loads(&o);
  AppLovin::SetSdkKey(SDK_KEY);
  AppLovin::SetIsAgeRestrictedUser(childDirected);
  AppLovin::InitializeSdk();
  AppLovin::SetTestAdsEnabled(isTestMode ? "true" : "false");
  AppLovin::SetEventListener(kListenerName);
  AppLovin::PreloadInterstitial();
}

void ApplovinAdsController::ShowBanner() { AppLovin::ShowAd(bannerPosX, bannerPosY); }

// The size is ignored. The position is split into two axes, so BottomRight becomes RIGHT for x and
// BOTTOM for y, while Top becomes CENTER and TOP. Both values stay for later calls of the plain
// ShowBanner.
void ApplovinAdsController::ShowBanner(BannerAdSize, BannerAdPosition position) {
  switch (position) {
    case BannerAdPosition::Top: case BannerAdPosition::Bottom: bannerPosX = AppLovin::AD_POSITION_CENTER; break;
    case BannerAdPosition::TopLeft: case BannerAdPosition::BottomLeft: bannerPosX = AppLovin::AD_POSITION_LEFT; break;
    case BannerAdPosition::TopRight: case BannerAdPosition::BottomRight: bannerPosX = AppLovin::AD_POSITION_RIGHT; break;
    default: bannerPosX = AppLovin::AD_POSITION_CENTER; break;
  }
  switch (position) {
    case BannerAdPosition::Bottom: case BannerAdPosition::BottomLeft: case BannerAdPosition::BottomRight:
      bannerPosY = AppLovin::AD_POSITION_BOTTOM;
      break;
    default: bannerPosY = AppLovin::AD_POSITION_TOP; break;
  }
  ShowBanner();
}

void ApplovinAdsController::HideBanner() { AppLovin::HideAd(); }
// With no banner object to release, destroying comes down to hiding.
void ApplovinAdsController::DestroyBanner() { AppLovin::HideAd(); }

void ApplovinAdsController::LoadInterstitial() { AppLovin::PreloadInterstitial(); }

// Does nothing when no ad is ready, and starts no load either; that is left to LoadInterstitial.
void ApplovinAdsController::ShowInterstitial() {
  if (AppLovin::HasReadyInterstitial()) AppLovin::ShowInterstitial();
}

bool ApplovinAdsController::IsInterstitialLoaded() { return AppLovin::HasReadyInterstitial(); }

void ApplovinAdsController::LoadRewardedVideo() { AppLovin::LoadRewarded(); }

void ApplovinAdsController::ShowRewardedVideo() {
  eng::log().write("Dont use applovin rewarded Video. It produces exceptions. SDK need to be Updated");
  if (AppLovin::IsRewardedReady()) AppLovin::ShowRewarded();
}

void ApplovinAdsController::ShowRewardedVideo(std::function<void()> callback) {
  OnRewarded = std::move(callback);
  AppLovin::ShowRewarded();
}

bool ApplovinAdsController::IsRewardedVideoLoaded() { return AppLovin::IsRewardedReady(); }

// Matches by substring, first hit wins, and other messages are ignored. None of the five words
// contains another, so their order does not change the result; keep that true when adding one. A
// hidden ad moves the same counter as a failed load of its kind.
void ApplovinAdsController::onAppLovinEventReceived(const std::string& message) {
  auto has = [&](const char* word) { return message.find(word) != std::string::npos; };
  if (has("LOADINTERFAILED")) Count(interRecheckCounter);
  else if (has("HIDDENINTER")) Count(interRecheckCounter);
  else if (has("LOADREWARDEDFAILED")) Count(rewardedRecheckCounter);
  else if (has("REWARDAPPROVED")) RunOnce(OnRewarded);
  else if (has("HIDDENREWARDED")) Count(rewardedRecheckCounter);
}

}  // namespace VantorStudio
