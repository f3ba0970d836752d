#pragma once
// Simulated Audience Network SDK: ad objects with callback members, disposed by their owner.
#include <functional>
#include <string>

#include "platform/adsdk/sim.h"

namespace eng::adsdk::audience {

// Key for the journal and the profile lookup. It must match an entry of kNetworks, or the ads
// would run on the default profile.
inline constexpr const char* kNetwork = "facebook";

enum class AdSize { BANNER_HEIGHT_50, BANNER_HEIGHT_90, RECTANGLE_HEIGHT_250 };
enum class AdPosition { CUSTOM, TOP, BOTTOM };
int height_of(AdSize s);

class AdSettings {
 public:
  // The app's audience includes children: ads are served as for a child-directed app.
  static void SetMixedAudience(bool mixed);
};

class AudienceNetworkAds {
 public:
  static void Initialize();
  static bool IsInitialized();
  static void reset();
};

// Screen size as the SDK reports it, in pixels.
double screen_width();
double screen_height();

class AdView : public Lifeline {
 public:
  AdView(std::string placement, AdSize size);
  ~AdView();
  void LoadAd();
  // Both overloads return false until a load has filled and again after Dispose. Showing does not
  // use up the load.
  bool Show(AdPosition position);
  bool Show(double x, double y, double width);
  void Dispose();
  std::function<void()> AdViewDidLoad;
  std::function<void(const std::string&)> AdViewDidFailWithError;

 private:
  std::string placement_;
  AdSize size_;
  bool loaded_ = false, disposed_ = false;
};

// Interstitial and rewarded video share their shape; only the callback names differ.
class FullScreenAd : public Lifeline {
 public:
  virtual ~FullScreenAd() = default;
  void LoadAd();
  // Dispose leaves loaded_ as it was, so both flags have to be tested.
  bool IsValid() const { return loaded_ && !disposed_; }
  bool Show();
  void Dispose();

 protected:
  FullScreenAd(std::string placement, bool rewarded) : placement_(std::move(placement)), rewarded_(rewarded) {}
  // Each load result calls either loaded() or failed(), and closed() follows a finished show. None
  // of them is called by the base once the ad is disposed.
  virtual void loaded() = 0;
  virtual void failed(const std::string& error) = 0;
  virtual void closed(Outcome o) = 0;
  // Calls a copy: a handler may dispose of this ad (and its handlers) while it runs.
  template <class F, class... A> static void call(const F& handler, A&&... args) {
    // The condition both makes the copy and tests it, so a callback that was not assigned is
    // simply skipped.
    if (F copy = handler) copy(std::forward<A>(args)...);
  }

 private:
  std::string placement_;
  // Chooses the names written to the journal and tells present which kind of ad to put up.
  bool rewarded_;
  bool loaded_ = false, disposed_ = false;
};

class InterstitialAd : public FullScreenAd {
 public:
  explicit InterstitialAd(std::string placement) : FullScreenAd(std::move(placement), false) {}
  std::function<void()> InterstitialAdDidLoad;
  std::function<void(const std::string&)> InterstitialAdDidFailWithError;
  std::function<void()> InterstitialAdDidClose;

 protected:
  void loaded() override { call(InterstitialAdDidLoad); }
  void failed(const std::string& e) override { call(InterstitialAdDidFailWithError, e); }
  // The outcome is ignored: watched, skipped and closed interstitials all report the same close.
  void closed(Outcome) override { call(InterstitialAdDidClose); }
};

class RewardedVideoAd : public FullScreenAd {
 public:
  explicit RewardedVideoAd(std::string placement) : FullScreenAd(std::move(placement), true) {}
  std::function<void()> RewardedVideoAdDidLoad;
  std::function<void(const std::string&)> RewardedVideoAdDidFailWithError;
  std::function<void()> RewardedVideoAdComplete;
  std::function<void()> RewardedVideoAdDidClose;

 protected:
  void loaded() override { call(RewardedVideoAdDidLoad); }
  void failed(const std::string& e) override { call(RewardedVideoAdDidFailWithError, e); }
  void closed(Outcome o) override {
    // Completion is what earns the reward, and it comes before the close. A skipped or closed
    // video reports the close alone.
    if (o == Outcome::Watched) call(RewardedVideoAdComplete);
    call(RewardedVideoAdDidClose);
  }
};

}  // namespace eng::adsdk::audience
