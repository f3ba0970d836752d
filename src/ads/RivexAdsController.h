/*
 * Declares the Rivex adapter, which is its own SDK listener and so needs no scene object to
 * receive events.
 */
#pragma once
#include "ads/AdNetworkBase.h"
#include "platform/adsdk/rivex_sdk.h"

namespace VantorStudio {

// The three listener bases match the three SDK calls that are given this object: Initialize, Load
// and Show. Their callbacks share the flags and counters below.
class RivexAdsController : public AdNetworkBase,
                           public eng::adsdk::rivex::InitializationListener,
                           public eng::adsdk::rivex::LoadListener,
                           public eng::adsdk::rivex::ShowListener {
 public:
  std::string gameId;
  // Both ids serve as request argument and as the key by which callbacks tell the formats apart,
  // so they must differ; with equal ids the interstitial branch would take both.
  std::string interstitialPlacementId = "Interstitial_Android";
  std::string rewardedVideoPlacementId = "Rewarded_Android";
  bool isTestMode = true;
  // True from a successful load until the ad is shown or a later load of the same placement fails.
  bool isInterstitialLoaded = false, isRewardedLoaded = false;
  // Handed to Count on a failed load, one counter for each format.
  std::int32_t interRecheckCounter = 0, rewardedRecheckCounter = 0;

  void Init() override;
  void ShowBanner() override;
  void ShowBanner(BannerAdSize size, BannerAdPosition position) override;
  void HideBanner() override;
  void DestroyBanner() override;
  void LoadInterstitial() override;
  void ShowInterstitial() override;
  bool IsInterstitialLoaded() override;
  void LoadRewardedVideo() override;
  void ShowRewardedVideo() override;
  void ShowRewardedVideo(std::function<void()> callback) override;
  bool IsRewardedVideoLoaded() override;
  std::string FullClassName() const override { return "RivexAdsController"; }

  void OnInitialized() override;
  void OnInitializeFailed(eng::adsdk::rivex::InitializationError error, const std::string& message) override;
  void OnPlacementLoaded(const std::string& placementId) override;
  void OnPlacementLoadFailed(const std::string& placementId, eng::adsdk::rivex::LoadError error,
                         const std::string& message) override;
  void OnShowFailure(const std::string& placementId, eng::adsdk::rivex::ShowError error,
                     const std::string& message) override;
  // Empty because no state depends on the start of a show or on a tap; the loaded flag changes at
  // the Show call itself.
  void OnShowBegan(const std::string&) override {}
  void OnShowTapped(const std::string&) override {}
  void OnShowComplete(const std::string& placementId, eng::adsdk::rivex::ShowCompletionState state) override;
};

}  // namespace VantorStudio
