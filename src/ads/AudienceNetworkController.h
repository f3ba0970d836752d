/*
 * Declares the Audience Network adapter, which owns its SDK ad objects and keeps the loaded flags,
 * reward state and recheck counters that their callbacks update.
 */
#pragma once
#include <memory>
#include <optional>

#include "ads/AdNetworkBase.h"
#include "platform/adsdk/audience_sdk.h"
#include "platform/scene/object.h"

namespace VantorStudio {

class AudienceNetworkController : public AdNetworkBase {
 public:
  // Read when an ad object is constructed, so a changed id takes effect with the next load and not
  // for an ad already held.
  std::string bannerID, interstitialID, rewardedVideoID;
  eng::adsdk::audience::AdSize bannerSize = eng::adsdk::audience::AdSize::BANNER_HEIGHT_50;
  eng::adsdk::audience::AdPosition bannerPosition = eng::adsdk::audience::AdPosition::TOP;
  // The standard size resets bannerAdWidth to the default, since a smart banner may have left the
  // screen width in it.
  double defaultBannerAdWidth = 320, bannerAdWidth = 320;
  // Null while no banner is held; hiding a banner frees the view, and showing one again loads a
  // new view.
  std::unique_ptr<eng::adsdk::audience::AdView> adView;
  std::unique_ptr<eng::adsdk::audience::InterstitialAd> interstitialAd;
  std::unique_ptr<eng::adsdk::audience::RewardedVideoAd> rewardedVideoAd;
  enum class Orientation { Landscape, Portrait } currentScreenOrientation = Orientation::Landscape;
  // Raised by the load callbacks and lowered right after Show, so a loaded ad is offered for one
  // showing.
  bool isInterstitialLoaded = false, isRewardedAdLoaded = false;
  // Run from the close callback, and set by the ShowRewardedVideo overload that takes a callback.
  std::function<void()> onRewardedVideoCompleted;
  bool rewardEarned = false;  // the video now in front was seen to its end
  eng::Ref<eng::Object> listenerObj;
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
  bool RewardEarned() const override { return rewardEarned; }
  std::string FullClassName() const override { return "AudienceNetworkController"; }

 private:
  // The upper left corner of a banner, in the units of the SDK's screen size.
  struct Point {
    double x, y;
  };
  // A new banner view; once loaded it shows at `at` with bannerAdWidth, or at bannerPosition.
  void PlaceBanner(std::optional<Point> at);
  void DisposeBanner();
};

}  // namespace VantorStudio
