#pragma once
// The one place the game asks for advertisements. Callers name a placement by its scene index;
// the facade picks the network by the placement table and the show mechanism.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdNetworkBase.h"
#include "ads/AdTypes.h"
#include "ads/AdmobAdsController.h"
#include "platform/scene/PersistentSingleton.h"
#include "platform/adsdk/sim.h"

namespace VantorStudio {

// Which adapter class a network value stands for; None for networks without an adapter.
enum class AdapterKind { None, Admob, Rivex, Applovin, Facebook };

class VantorAds : public PersistentSingleton<VantorAds>, public AdConfiguration {
 public:
  static constexpr const char* CURRENT_VERSION = "1.2.1";

  // appName ... adIds come from AdConfiguration.
  eng::adsdk::Signal<> OnRewardedVideoComplete;
  std::vector<std::unique_ptr<AdNetworkBase>> adNetworks;
  std::int32_t roundRobinInterstitialAdIndex = 0;
  std::int32_t roundRobinRewardedVideoAdIndex = 0;
  // The network's published test ad units, handed to the Admob adapter.
  AdmobTestUnits admobTestUnits;

  void ShowBanner(int sceneIndex);
  void HideBanner(int sceneIndex);
  void DestroyBanner(int sceneIndex);
  void LoadInterstitial();
  void ShowInterstitial(int sceneIndex);
  bool IsInterstitialLoaded(int sceneIndex);
  void LoadRewardedVideo();
  void ShowRewardedVideo(int sceneIndex, std::function<void()> callback = nullptr);
  // The same, but the completion learns whether the video was earned (one network completes on
  // every close): for callers that may pay only for a watched video.
  using EarnedCompletion = std::function<void(bool earned)>;
  void ShowRewardedVideo(int sceneIndex, EarnedCompletion completion);
  bool IsRewardedVideoLoaded(int sceneIndex);
  void HideAllAds();
  // Whether the player removed the ads (the game's remove-ads item). The first time it reads so,
  // the banners go at once; no banner or interstitial is asked for after that.
  bool AdsRemovedByPlayer();

  std::string GenerateAppDataJson() const;
  std::string SyncApp() const;

  AdNetworkBase* FindBannerAdNetwork(BannerAdNetwork n) const;
  AdNetworkBase* FindInterstitialAdNetwork(InterstitialAdNetwork n) const;
  AdNetworkBase* FindRewardedAdNetwork(RewardedVideoAdNetwork n) const;

  // Whether the start-up is over: adapters made and their start-ups scheduled, or given up.
  bool started_up() const { return startedUp_; }

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  eng::Routine StartUp();
  eng::Routine LoadIdsFromServer(bool* carryOn);
  void CacheAllAdNetworks();
  void CacheAdNetwork(AdapterKind kind);
  void InsertAdNetworkToAdNetworksList(std::unique_ptr<AdNetworkBase> adapter);
  void AssignIdsToEachNetwork();
  void ApplySettingsToEachNetwork();
  eng::Routine InitializeAdNetworks();
  AdNetworkBase* FindAdnetworkFromNetworksList(AdapterKind kind) const;

  struct Candidate {
    std::string name;
    AdapterKind kind;
  };
  // The shared rule of the three banner calls: the placement's banner network, logged, called.
  void BannerCall(int sceneIndex, std::string_view operation, std::string_view doing, std::string_view during,
                  const std::function<void(AdNetworkBase&, const Scene&)>& call);
  // The shared rule of ShowInterstitial and ShowRewardedVideo.
  // `reward` runs when the showing adapter completes its rewarded video; none: the facade's event.
  using Reward = std::function<void(AdNetworkBase&)>;
  void ShowFullScreen(int sceneIndex, bool rewarded, Reward reward);
  bool IsFullScreenLoaded(int sceneIndex, bool rewarded);
  void LoadFullScreen(bool rewarded);
  std::vector<Candidate> Sequence(const Scene& s, bool rewarded) const;
  Candidate FailOver(const Scene& s, bool rewarded) const;
  const Scene* Placement(int sceneIndex, std::string_view operation);
  // Runs an adapter call; an error it raises is logged as occurring "during <what>" and false returned.
  template <class F> bool Guarded(AdNetworkBase& adapter, std::string_view what, F&& call);

  bool startedUp_ = false;
  bool authoredFound_ = true;
  bool removedByPlayer_ = false;
};

}  // namespace VantorStudio
