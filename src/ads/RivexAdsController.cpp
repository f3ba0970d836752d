/*
 * Runs Rivex interstitials and rewarded videos by placement id, passing itself to the SDK as the
 * listener for initialization, loads and shows. Two flags track what is ready: a load callback
 * sets one, and showing or a failed load clears it. When a show completes, the same placement is
 * loaded again. Banner calls throw.
 */
#include "ads/RivexAdsController.h"

#include "platform/log/log.h"

namespace VantorStudio {

namespace rivex = eng::adsdk::rivex;
using rivex::Advertisement;

namespace {
// Throws NotImplementedError, so callers must not route banners here; BannerAdNetwork has no Rivex
// member to choose.
[[noreturn]] void no_banners() { throw NotImplementedError("RivexAdsController has no banners"); }
}  // namespace

void RivexAdsController::Init() {
  eng::log().write("RivexAdsController Init() Called!");
  // Set before Initialize so that the SDK starts with the child-directed choice already made.
  Advertisement::SetChildDirected(childDirected);
  Advertisement::Initialize(gameId, isTestMode, this);
}

void RivexAdsController::ShowBanner() { no_banners(); }
void RivexAdsController::ShowBanner(BannerAdSize, BannerAdPosition) { no_banners(); }
void RivexAdsController::HideBanner() { no_banners(); }
void RivexAdsController::DestroyBanner() { no_banners(); }

void RivexAdsController::LoadInterstitial() {
  // A placement already loaded is not requested again; the flag must be cleared before a new load
  // can pass.
  if (!isInterstitialLoaded) Advertisement::Load(interstitialPlacementId, this);
}

void RivexAdsController::ShowInterstitial() {
  if (isInterstitialLoaded) {
    Advertisement::Show(interstitialPlacementId, this);
    isInterstitialLoaded = false;
  } else {
    // Nothing is shown in this case; the call only gets an ad ready for a later one.
    LoadInterstitial();
  }
}

bool RivexAdsController::IsInterstitialLoaded() { return isInterstitialLoaded; }

void RivexAdsController::LoadRewardedVideo() {
  eng::log().write("Loading Rivex Rewarded Ad ");
  if (!isRewardedLoaded) Advertisement::Load(rewardedVideoPlacementId, this);
}

// A shown placement is used up, so it no longer counts as loaded.
void RivexAdsController::ShowRewardedVideo() {
  // Unlike the interstitial, a missing video starts no load here; the caller has to use
  // LoadRewardedVideo.
  if (!isRewardedLoaded) return;
  Advertisement::Show(rewardedVideoPlacementId, this);
  isRewardedLoaded = false;
}

void RivexAdsController::ShowRewardedVideo(std::function<void()> callback) {
  if (!isRewardedLoaded) return;
  // Stored before Show so that OnShowComplete finds it. When no video is loaded, the method has
  // already returned and the callback is dropped.
  OnRewarded = std::move(callback);
  Advertisement::Show(rewardedVideoPlacementId, this);
  isRewardedLoaded = false;
}

bool RivexAdsController::IsRewardedVideoLoaded() { return isRewardedLoaded; }

void RivexAdsController::OnInitialized() { eng::log().write("RivexAds Initialization Completed!"); }

void RivexAdsController::OnInitializeFailed(rivex::InitializationError, const std::string&) {
  eng::log().write("RivexAds Initialization Failed!");
}

// One listener serves both formats, so the id decides which flag is set; an id that matches
// neither is ignored.
void RivexAdsController::OnPlacementLoaded(const std::string& placementId) {
  if (placementId == interstitialPlacementId) {
    isInterstitialLoaded = true;
    eng::log().write("RivexAds interstitial loaded!");
  } else if (placementId == rewardedVideoPlacementId) {
    isRewardedLoaded = true;
    eng::log().write("RivexAds Rewarded loaded!");
  }
}

// The error alone, as the studio's log has always read; only a show failure adds its message.
void RivexAdsController::OnPlacementLoadFailed(const std::string& placementId, rivex::LoadError error,
                                           const std::string&) {
  const std::string text = rivex::error_name(error);
  if (placementId == interstitialPlacementId) {
    // Clearing the flag lets the guard in LoadInterstitial pass on the next attempt; the failure
    // itself is counted, not retried here.
    isInterstitialLoaded = false;
    eng::log().write("RivexAds Interstitial Failed to Load! Error: " + text);
    Count(interRecheckCounter);
  } else if (placementId == rewardedVideoPlacementId) {
    isRewardedLoaded = false;
    eng::log().write("RivexAds Rewarded Failed to Load! Error: " + text);
    Count(rewardedRecheckCounter);
  }
}

// Only logs. The show methods clear the loaded flag themselves, so a later load request is not
// held back by the failed show.
void RivexAdsController::OnShowFailure(const std::string&, rivex::ShowError error, const std::string& message) {
  eng::log().write("RivexAds Show Failure. error=" + rivex::error_name(error) + " message= " + message);
}

void RivexAdsController::OnShowComplete(const std::string& placementId, rivex::ShowCompletionState state) {
  if (placementId == rewardedVideoPlacementId) {
    // Only COMPLETED pays the reward; any other state discards the waiting callback so that a
    // later video cannot pay it.
    if (state == rivex::ShowCompletionState::COMPLETED) {
      eng::log().write("RivexAds RewardedAd Finished Successfully");
      RunOnce(OnRewarded);
    } else {
      OnRewarded = nullptr;  // a skipped video earns nothing, now or later
    }
  }
  // Reloads after a skipped show as well as a finished one. It calls the SDK directly, so the
  // loaded flags are not consulted.
  if (placementId == interstitialPlacementId || placementId == rewardedVideoPlacementId)
    Advertisement::Load(placementId, this);
}

}  // namespace VantorStudio
