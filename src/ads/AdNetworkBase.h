#pragma once
// One ad network behind the facade's uniform operations.
#include <functional>
#include <stdexcept>
#include <string>

#include "ads/AdTypes.h"

namespace VantorStudio {

// Raised by operations a network does not offer.
class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class AdNetworkBase {
 public:
  virtual ~AdNetworkBase() = default;

  bool recheckAfterLoadFailed = false;
  std::int32_t maxRecheckCount = 3;
  float recheckInterval = 1.0f;
  std::function<void()> OnRewarded;
  // Requests are treated as directed at children, with the strictest content rating the network
  // offers. The facade sets it from its configuration before the start-up.
  bool childDirected = true;

  virtual void Init() = 0;
  virtual void ShowBanner() = 0;
  virtual void ShowBanner(BannerAdSize size, BannerAdPosition position) = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;
  virtual void LoadInterstitial() = 0;
  virtual void ShowInterstitial() = 0;
  virtual bool IsInterstitialLoaded() = 0;
  virtual void LoadRewardedVideo() = 0;
  virtual void ShowRewardedVideo() = 0;
  virtual void ShowRewardedVideo(std::function<void()> callback) = 0;
  virtual bool IsRewardedVideoLoaded() = 0;
  virtual void RecordImpression();
  // Whether the rewarded video whose completion is running was earned. Most networks run the
  // completion only for a reward; one runs it on every close and tells here which it was.
  virtual bool RewardEarned() const { return true; }

  // The class name the log shows, as in "Initializing Network: AdmobAdsController".
  virtual std::string FullClassName() const = 0;

 protected:
  // The load-failure count: one more while rechecks are on and the limit is not reached.
  void Count(std::int32_t& counter) const;
  // Runs a reward hook once: a hook is cleared before it runs.
  static void RunOnce(std::function<void()>& hook);
};

}  // namespace VantorStudio
