/*
 * Runs AdMob banners, interstitials and rewarded videos through one SDK object per format. A load
 * or banner request detaches and destroys the old object, builds a new one from the current id,
 * subscribes to its events, keeps the subscription handles for the next teardown, and sends the
 * request. Closing an interstitial or a rewarded video starts the next load, while a failed load
 * is logged and counted without a retry here. Init belongs before the loads, because the ids it
 * may swap are read when an ad object is built.
 */
#include "ads/AdmobAdsController.h"

#include "platform/log/log.h"

namespace VantorStudio {

namespace admob = eng::adsdk::admob;

void AdmobAdsController::Init() {
  eng::log().write("AdmobAdsController Init() Called!");
  if (isTestMode) {
    // Test units replace the configured ids as a set: with banner and interstitial filled in but
    // rewarded empty, all three configured ids stay, so test and configured units are not mixed.
    if (testUnits.banner.empty() || testUnits.interstitial.empty() || testUnits.rewarded.empty()) {
      eng::log().write("<color=yellow><b>WARNING:</b></color> Admob test ad units are not configured; keeping the configured ones");
    } else {
      bannerId = testUnits.banner;
      interstitialId = testUnits.interstitial;
      rewardedVideoId = testUnits.rewarded;
    }
  }
  // Request settings go in before Initialize, so they are in place when the SDK starts.
  // childDirected true gives the G rating, false gives MA.
  admob::MobileAds::SetRequestSettings(
      {.tagForChildDirectedTreatment = childDirected,
       .maxAdContentRating = childDirected ? admob::MaxAdContentRating::G : admob::MaxAdContentRating::MA});
  admob::MobileAds::SetPauseAppDuringFullScreenAds(true);
  admob::MobileAds::Initialize([] { eng::log().write("ADMOB INITIALIZATION SUCCESS..."); });
}

void AdmobAdsController::LoadInterstitial() {
  if (interstitial) {
    // The handlers capture this and start loads or move counters, so they come off before Destroy;
    // an event raised during teardown then cannot trigger another load.
    interstitial->OnAdClosed.remove(interHooks_.closed);
    interstitial->OnAdFailedToLoad.remove(interHooks_.failed);
    interstitial->Destroy();
  }
  interstitial = std::make_unique<admob::InterstitialAd>(interstitialId);
  interHooks_.failed = interstitial->OnAdFailedToLoad.add([this](const admob::AdErrorEventArgs& e) {
    eng::log().write("Interstitial Failed to load: " + e.Message);
    Count(interRecheckCounter);
  });
  interHooks_.closed = interstitial->OnAdClosed.add([this] {
    eng::log().write("Interstitial Closed event received.");
    LoadInterstitial();
  });
  interstitial->LoadAd(admob::AdRequest{});
}

// Without a loaded ad this call shows nothing and starts a load instead; a later call has to do
// the showing.
void AdmobAdsController::ShowInterstitial() {
  if (IsInterstitialLoaded()) interstitial->Show();
  else LoadInterstitial();
}

// The pointer is null until the first load, hence the test before IsLoaded.
bool AdmobAdsController::IsInterstitialLoaded() { return interstitial && interstitial->IsLoaded(); }

void AdmobAdsController::LoadRewardedVideo() {
  if (rewardedAd) {
    rewardedAd->OnRewardEarned.remove(rewardedHooks_.earned);
    rewardedAd->OnAdClosed.remove(rewardedHooks_.closed);
    rewardedAd->OnAdFailedToLoad.remove(rewardedHooks_.failed);
    rewardedAd->Destroy();
  }
  rewardedAd = std::make_unique<admob::RewardedAd>(rewardedVideoId);
  // The reward hangs on the earned event, not on closing, so a video closed early only leads to
  // the next load.
  rewardedHooks_.earned = rewardedAd->OnRewardEarned.add([this](const admob::Reward&) { RunOnce(OnRewarded); });
  rewardedHooks_.closed = rewardedAd->OnAdClosed.add([this] { LoadRewardedVideo(); });
  rewardedHooks_.failed = rewardedAd->OnAdFailedToLoad.add([this](const admob::AdErrorEventArgs& e) {
    eng::log().write("Rewarded Ad Failed to load: " + e.Message);
    Count(rewardedRecheckCounter);
  });
  rewardedAd->LoadAd(admob::AdRequest{});
}

void AdmobAdsController::ShowRewardedVideo() {
  if (IsRewardedVideoLoaded()) rewardedAd->Show();
  else LoadRewardedVideo();
}

// The callback is kept only when a video is ready, and it is stored before Show so that it is in
// place for the earned event. Otherwise it is dropped and a load starts, so the caller must ask
// again.
void AdmobAdsController::ShowRewardedVideo(std::function<void()> callback) {
  if (IsRewardedVideoLoaded()) {
    OnRewarded = std::move(callback);
    rewardedAd->Show();
  } else {
    LoadRewardedVideo();
  }
}

bool AdmobAdsController::IsRewardedVideoLoaded() { return rewardedAd && rewardedAd->IsLoaded(); }

// Size and position are fixed when the view is built, so adSize and adPosition must be set before
// this runs.
void AdmobAdsController::RequestBanner() {
  if (bannerView) {
    bannerView->OnAdLoaded.remove(bannerHooks_.loaded);
    bannerView->OnAdFailedToLoad.remove(bannerHooks_.failed);
    bannerView->OnAdClosed.remove(bannerHooks_.closed);
    bannerView->Destroy();
  }
  bannerView = std::make_unique<admob::BannerView>(bannerId, adSize, adPosition);
  bannerHooks_.loaded = bannerView->OnAdLoaded.add([] { eng::log().write("Banner Loaded event received."); });
  bannerHooks_.failed = bannerView->OnAdFailedToLoad.add([this](const admob::AdErrorEventArgs& e) {
    eng::log().write("Banner Failed to load: " + e.Message);
    Count(bannerRecheckCounter);
  });
  bannerHooks_.closed = bannerView->OnAdClosed.add([] { eng::log().write("Banner Closed event received."); });
  bannerView->LoadAd(admob::AdRequest{});
}

void AdmobAdsController::ShowBanner() {
  if (bannerView) bannerView->Show();
  else RequestBanner();
}

// Translates the package's enumerations into SDK values and leaves them for RequestBanner.
// StandardBanner and Top have no case of their own; they share the defaults with values outside
// the enumeration.
void AdmobAdsController::ShowBanner(BannerAdSize size, BannerAdPosition position) {
  switch (size) {
    case BannerAdSize::LargeBanner: adSize = admob::AdSize::MediumRectangle(); break;
    case BannerAdSize::SmartBanner: adSize = admob::AdSize::SmartBanner(); break;
    default: adSize = admob::AdSize::Banner(); break;
  }
  switch (position) {
    case BannerAdPosition::Bottom: adPosition = admob::AdPosition::Bottom; break;
    case BannerAdPosition::TopLeft: adPosition = admob::AdPosition::TopLeft; break;
    case BannerAdPosition::TopRight: adPosition = admob::AdPosition::TopRight; break;
    case BannerAdPosition::BottomLeft: adPosition = admob::AdPosition::BottomLeft; break;
    case BannerAdPosition::BottomRight: adPosition = admob::AdPosition::BottomRight; break;
    default: adPosition = admob::AdPosition::Top; break;
  }
  ShowBanner();
}

// Hiding keeps the view, so ShowBanner can bring it back without a new request; after
// DestroyBanner the pointer is null and ShowBanner requests a fresh one.
void AdmobAdsController::HideBanner() {
  if (bannerView) bannerView->Hide();
}

void AdmobAdsController::DestroyBanner() {
  if (!bannerView) return;
  bannerView->Destroy();
  bannerView.reset();
}

}  // namespace VantorStudio
