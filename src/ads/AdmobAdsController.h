/*
 * Declares the AdNetworkBase implementation for the admob SDK and holds its state. A null ad
 * pointer means that kind has not been requested yet or, for the banner, that it was destroyed.
 */
#pragma once
#include <memory>

#include "ads/AdNetworkBase.h"
#include "platform/adsdk/admob_sdk.h"

namespace VantorStudio {

// The network's published test ad units, from the authored configuration.
struct AdmobTestUnits {
  // Used only when none of the three is empty.
  std::string banner, interstitial, rewarded;
};

class AdmobAdsController : public AdNetworkBase {
 public:
  std::string bannerId, interstitialId, rewardedVideoId;
  // On by default, so live unit ids need an explicit false before Init.
  bool isTestMode = true;
  AdmobTestUnits testUnits;
  std::unique_ptr<eng::adsdk::admob::InterstitialAd> interstitial;
  std::unique_ptr<eng::adsdk::admob::BannerView> bannerView;
  std::unique_ptr<eng::adsdk::admob::RewardedAd> rewardedAd;
  eng::adsdk::admob::AdSize adSize = eng::adsdk::admob::AdSize::Banner();
  eng::adsdk::admob::AdPosition adPosition = eng::adsdk::admob::AdPosition::Top;
  // Failed loads per ad kind, passed to Count by the failure hooks.
  std::int32_t bannerRecheckCounter = 0, interRecheckCounter = 0, rewardedRecheckCounter = 0;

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
  std::string FullClassName() const override { return "AdmobAdsController"; }

 private:
  void RequestBanner();
  struct Hooks {
    // Tokens returned by add, needed to remove the same handlers; a kind leaves those it does not
    // use at 0.
    int loaded = 0, failed = 0, closed = 0, earned = 0;
  };
  Hooks interHooks_, rewardedHooks_, bannerHooks_;
};

}  // namespace VantorStudio
