#pragma once
// Simulated Applovin SDK: one static interface; events arrive as text messages sent to the scene
// object whose name was registered, on its component that receives them.
#include <string>

#include "platform/adsdk/sim.h"

namespace eng::adsdk::applovin {

inline constexpr const char* kNetwork = "applovin";

// What the registered listener object carries to receive the SDK's messages.
class EventReceiver {
 public:
  virtual ~EventReceiver() = default;
  virtual void onAppLovinEventReceived(const std::string& message) = 0;
};

class AppLovin {
 public:
  static constexpr float AD_POSITION_CENTER = 0.5f;
  static constexpr float AD_POSITION_LEFT = 0.0f;
  static constexpr float AD_POSITION_RIGHT = 1.0f;
  static constexpr float AD_POSITION_TOP = 0.0f;
  static constexpr float AD_POSITION_BOTTOM = 1.0f;

  static void SetSdkKey(const std::string& key);
  static void InitializeSdk();
  static void SetTestAdsEnabled(const std::string& enabled);  // "true" or "false"
  // Ads for a user under the age of consent: no personalised or mature ads.
  static void SetIsAgeRestrictedUser(bool restricted);
  static void SetEventListener(const std::string& object_name);
  static void PreloadInterstitial();
  static bool HasReadyInterstitial();
  static void ShowInterstitial();
  static void LoadRewarded();
  static bool IsRewardedReady();
  static void ShowRewarded();
  static void ShowAd(float x, float y);
  static void HideAd();
  static bool banner_visible();
  // Forgets the SDK's state (a new run or test).
  static void reset();
};

}  // namespace eng::adsdk::applovin
