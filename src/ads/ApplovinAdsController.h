/*
 * Declares the AppLovin adapter, which keeps its key, test flag and banner position as plain
 * fields for the code that configures it, and receives SDK events through a separate listener
 * object.
 */
#pragma once
#include "ads/AdNetworkBase.h"
#include "platform/adsdk/applovin_sdk.h"

namespace VantorStudio {

class ApplovinAdsController : public AdNetworkBase {
 public:
  ~ApplovinAdsController() override;
  std::string SDK_KEY;  // set from the configured applovinSdkKey
  bool isTestMode = true;
  // The last position asked for; until one is given, banners go to the top centre.
  float bannerPosX = eng::adsdk::applovin::AppLovin::AD_POSITION_CENTER;
  float bannerPosY = eng::adsdk::applovin::AppLovin::AD_POSITION_TOP;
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
  std::string FullClassName() const override { return "ApplovinAdsController"; }

  // The SDK's event messages, delivered through the listener object.
  void onAppLovinEventReceived(const std::string& message);

 private:
  // The listener holds a weak pointer taken from this member. Being declared last, it is destroyed
  // before the other members of this class.
  eng::adsdk::Lifeline life_;
};

}  // namespace VantorStudio
