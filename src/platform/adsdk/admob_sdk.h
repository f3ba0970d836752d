/*
 * Interstitial and rewarded ads share one base that holds the load, show and destroy states, and
 * differ in a flag and in what earning does. Banners stand apart, with visibility in place of a
 * loaded state. Callers subscribe to the signals, request a load and react to the events; both
 * kinds derive from Lifeline, which ties pending callbacks to the object's life.
 */
#pragma once
// Simulated Admob SDK: ad objects with loaded state and C#-style events.
#include <memory>
#include <string>

#include "platform/adsdk/sim.h"

namespace eng::adsdk::admob {

// Key under which the journal entries are written and the behaviour profile is looked up.
inline constexpr const char* kNetwork = "admob";

struct AdRequest {};
struct AdErrorEventArgs { std::string Message; };
struct Reward { std::string Type; double Amount = 0; };
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
// Width and height are used as given only when positive; SmartBanner's negative values are markers
// that the banner replaces on drawing. Equality compares the name as well as the numbers.
struct AdSize {
  int width = 0, height = 0;
  std::string name;
  bool operator==(const AdSize&) const = default;
  static AdSize Banner() { return {320, 50, "BANNER"}; }
  static AdSize MediumRectangle() { return {300, 250, "MEDIUM_RECTANGLE"}; }
  static AdSize SmartBanner() { return {-1, -2, "SMART_BANNER"}; }
};
std::string position_name(AdPosition p);

// The strictest rating is G (general audiences); requests default to the safe settings.
enum class MaxAdContentRating { G, PG, T, MA };
std::string rating_name(MaxAdContentRating r);
struct RequestConfiguration {
  bool tagForChildDirectedTreatment = true;
  MaxAdContentRating maxAdContentRating = MaxAdContentRating::G;
};

class MobileAds {
 public:
  static void SetRequestSettings(RequestConfiguration c);
  static void SetPauseAppDuringFullScreenAds(bool pause);
  static void Initialize(std::function<void()> on_complete);
};

// A full-screen ad: interstitial or rewarded.
class FullScreenAd : public Lifeline {
 public:
  virtual ~FullScreenAd() = default;
  bool IsLoaded() const { return loaded_; }
  void LoadAd(AdRequest);
  void Show();
  void Destroy();
  Signal<> OnAdLoaded;
  Signal<AdErrorEventArgs> OnAdFailedToLoad;
  Signal<> OnAdClosed;
  const std::string& unit() const { return unit_; }

 protected:
  // The flag selects the journal names and decides whether a watched ad calls earned().
  FullScreenAd(std::string unit, bool rewarded) : unit_(std::move(unit)), rewarded_(rewarded) {}
  // Called before OnAdClosed, while the ad is already marked as not loaded; the empty default
  // suits ads without a reward.
  virtual void earned() {}

 private:
  std::string unit_;
  bool rewarded_;
  // True from a load that fills until the next show that gets past the raise check, a failed load
  // or Destroy().
  bool loaded_ = false;
  bool destroyed_ = false;
};

class InterstitialAd : public FullScreenAd {
 public:
  explicit InterstitialAd(std::string unit) : FullScreenAd(std::move(unit), false) {}
};

class RewardedAd : public FullScreenAd {
 public:
  explicit RewardedAd(std::string unit) : FullScreenAd(std::move(unit), true) {}
  Signal<Reward> OnRewardEarned;

 protected:
  // The reward is fixed at 1 of type "coins", whatever the ad unit.
  void earned() override { OnRewardEarned(Reward{"coins", 1}); }
};

// A banner view; the SDK shows it when it loads.
class BannerView : public Lifeline {
 public:
  BannerView(std::string unit, AdSize size, AdPosition position);
  ~BannerView();
  void LoadAd(AdRequest);
  void Show();
  void Hide();
  void Destroy();
  bool visible() const { return visible_; }
  Signal<> OnAdLoaded;
  Signal<AdErrorEventArgs> OnAdFailedToLoad;
  Signal<> OnAdClosed;

 private:
  std::string unit_;
  AdSize size_;
  AdPosition position_;
  // Tracks the last request to appear or hide; Destroy() clears it too.
  bool visible_ = false;
  bool destroyed_ = false;
  void appear();
};

}  // namespace eng::adsdk::admob
