#pragma once
// A headless engine with the ad facade on simulated networks, reset for every test.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ServerCommunicator.h"
#include "ads/VantorAds.h"
#include "platform/adsdk/applovin_sdk.h"
#include "platform/adsdk/audience_sdk.h"
#include "platform/adsdk/profile.h"
#include "platform/adsdk/rivex_sdk.h"
#include "platform/adsdk/sim.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/log/events.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace ads_test {

using namespace VantorStudio;

inline void reset_networks() {
  eng::adsdk::reset_simulation();
  eng::adsdk::profiles().reset();
  eng::adsdk::profiles().seed(7);
  eng::adsdk::applovin::AppLovin::reset();
  eng::adsdk::audience::AudienceNetworkAds::reset();
  eng::adsdk::rivex::Advertisement::reset();
}

inline Scene placement(std::vector<InterstitialAdNetwork> inter, InterstitialAdNetwork inter_failover,
                       std::vector<RewardedVideoAdNetwork> rewarded = {},
                       RewardedVideoAdNetwork rewarded_failover = RewardedVideoAdNetwork::None,
                       BannerAdNetwork banner = BannerAdNetwork::None) {
  Scene s;
  s.bannerAd = banner;
  s.interstitialAdSequence = std::move(inter);
  s.failOverInterstitialAd = inter_failover;
  s.rewardedVideoAdSequence = std::move(rewarded);
  s.failOverRewardedAd = rewarded_failover;
  return s;
}

inline AdIds test_ids() {
  AdIds ids;
  ids.admobBannerId = "ca-app-pub-1/1";
  ids.admobInterstitialId = "ca-app-pub-1/2";
  ids.admobRewardedVideoId = "ca-app-pub-1/3";
  ids.rivexAdsGameId = "1234";
  ids.rivexAdsInterstitialPlacementId = "Interstitial_Android";
  ids.rivexAdsRewardedPlacementId = "Rewarded_Android";
  ids.applovinSdkKey = "key";
  ids.facebookBannerId = "fb_1";
  ids.facebookInterstitialId = "fb_2";
  ids.facebookRewardedVideoId = "fb_3";
  return ids;
}

struct AdsRig {
  eng::HeadlessBackend* backend = new eng::HeadlessBackend;  // owned by the engine
  eng::Engine e{std::unique_ptr<eng::Backend>(backend)};
  VantorAds* ads = nullptr;

  AdsRig() {
    reset_networks();
    ServerCommunicator::LINK_BASE.clear();
    eng::log().clear();
    eng::events().clear();
  }
  ~AdsRig() { reset_networks(); }

  // The facade with `scenes` (useTestAds off, so the ids above are used), started up and every
  // adapter initialised.
  void boot(std::vector<Scene> scenes, AdShowMechanism mechanism = AdShowMechanism::Priority) {
    ads = VantorAds::Instance();
    ads->scenes = std::move(scenes);
    ads->adShowMechanism = mechanism;
    ads->useTestAds = false;
    ads->adIds = test_ids();
    settle();
  }
  // Runs until the start-up is over and every adapter's start-up has run, plus load events.
  void settle() {
    frames_waiting = wait_for_start_up();
    e.run_for(static_cast<double>(ads->adNetworks.size()) + 0.5);
  }
  // Frames until the start-up is over; a fetch from the ad service takes real time, so each
  // frame yields a little. Returns how many frames ran meanwhile.
  int wait_for_start_up() {
    int frames = 0;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ads->started_up() && std::chrono::steady_clock::now() < give_up) {
      e.frame();
      ++frames;
      if (!ServerCommunicator::LINK_BASE.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
  }
  int frames_waiting = 0;
  void seconds(double s) { e.run_for(s); }

  int count(std::string_view text) const {
    const auto& lines = eng::log().lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const eng::LogLine& l) { return l.text.find(text) != std::string::npos; }));
  }
  // Log lines after `mark` (an index from mark()) that contain `text`.
  std::vector<std::string> lines_since(std::size_t mark, std::string_view text = "") const {
    std::vector<std::string> out;
    const auto& lines = eng::log().lines();
    for (std::size_t i = mark; i < lines.size(); ++i)
      if (lines[i].text.find(text) != std::string::npos) out.push_back(lines[i].text);
    return out;
  }
  std::size_t mark() const { return eng::log().lines().size(); }

  template <class T> T* adapter() const {
    for (auto& a : ads->adNetworks)
      if (auto* p = dynamic_cast<T*>(a.get())) return p;
    return nullptr;
  }
  // SDK calls of one network named `call` since the start.
  int sdk_calls(std::string_view network, std::string_view call) const {
    int n = 0;
    for (auto& j : eng::adsdk::journal_entries())
      if (j["network"] == network && j["call"] == call) ++n;
    return n;
  }
};

inline void set_profile(const std::string& text) {
  std::string error;
  ASSERT_TRUE(eng::adsdk::profiles().apply(text, &error)) << error;
}

}  // namespace ads_test
