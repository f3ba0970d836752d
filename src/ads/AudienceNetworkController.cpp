/*
 * Shows Audience Network banners, interstitials and rewarded videos through SDK objects whose
 * callbacks carry the flow. A load callback sets the loaded flag for its format, showing clears
 * it, and closing begins the next load. Banners work differently: each placement disposes the old
 * view, builds a new one and shows it once its load callback arrives. Init sets the audience flag
 * before starting the SDK and then requests the first interstitial.
 */
#include "ads/AudienceNetworkController.h"

#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace VantorStudio {

namespace fan = eng::adsdk::audience;

void AudienceNetworkController::Init() {
  eng::Engine& e = eng::engine();
  eng::Object& o = e.create_object("AudienceNetworkAdsEventListener");
  e.keep_across_loads(&o);
  listenerObj = eng::Ref<eng::Object>(&o);
  fan::AdSettings::SetMixedAudience(childDirected);
  fan::AudienceNetworkAds::Initialize();
  // Only the interstitial is fetched up front; the first rewarded video waits for
  // LoadRewardedVideo or for a show call that finds none.
  LoadInterstitial();
}

// Does nothing without a view, so hiding or destroying a banner that was never placed is harmless.
void AudienceNetworkController::DisposeBanner() {
  if (!adView) return;
  adView->Dispose();
  adView.reset();
}

// With a point, the banner goes to those coordinates at bannerAdWidth; with nullopt it goes to
// bannerPosition. Either way it appears after loading, not on return.
void AudienceNetworkController::PlaceBanner(std::optional<Point> at) {
  DisposeBanner();
  adView = std::make_unique<fan::AdView>(bannerID, bannerSize);
  fan::AdView* view = adView.get();
  // The load finishes after this method has returned, so the point is captured by value. The raw
  // view pointer refers to the object that holds the callback.
  view->AdViewDidLoad = [this, view, at] {
    eng::log().write("Banner loaded.");
    // Recorded at the moment the banner is shown; a square screen counts as landscape.
    currentScreenOrientation =
        fan::screen_width() >= fan::screen_height() ? Orientation::Landscape : Orientation::Portrait;
    if (at) view->Show(at->x, at->y, bannerAdWidth);
    else view->Show(bannerPosition);
  };
  view->AdViewDidFailWithError = [this](const std::string& error) {
    eng::log().write("Banner failed to load with error: " + error);
    Count(bannerRecheckCounter);
  };
  view->LoadAd();
}

void AudienceNetworkController::ShowBanner() { PlaceBanner(std::nullopt); }

void AudienceNetworkController::ShowBanner(BannerAdSize size, BannerAdPosition position) {
  bannerPosition = position == BannerAdPosition::Bottom ? fan::AdPosition::BOTTOM : fan::AdPosition::TOP;
  // Large and smart banners are placed by the SDK's own position value, so they leave here without
  // computing coordinates.
  if (size == BannerAdSize::LargeBanner || size == BannerAdSize::SmartBanner) {
    bannerSize = size == BannerAdSize::LargeBanner ? fan::AdSize::RECTANGLE_HEIGHT_250 : fan::AdSize::BANNER_HEIGHT_50;
    if (size == BannerAdSize::SmartBanner) bannerAdWidth = fan::screen_width();
    ShowBanner();
    return;
  }
  if (size != BannerAdSize::StandardBanner) return;
  bannerSize = fan::AdSize::BANNER_HEIGHT_50;
  bannerAdWidth = defaultBannerAdWidth;
  // Coordinates are the view's top left corner. On an 800 by 600 screen with a banner 320 wide and
  // 50 high, Top gives x = (800 - 320) / 2 = 240 and y = 0, and BottomRight gives x = 480 and y =
  // 550.
  const double W = fan::screen_width(), H = fan::screen_height(), w = bannerAdWidth;
  const double bottom = H - fan::height_of(bannerSize);
  std::optional<Point> at;
  switch (position) {
    case BannerAdPosition::Top: at = Point{(W - w) / 2, 0}; break;
    case BannerAdPosition::TopLeft: at = Point{0, 0}; break;
    case BannerAdPosition::TopRight: at = Point{W - w, 0}; break;
    // The bottom row sits on the bottom edge like BottomRight.
    case BannerAdPosition::Bottom: at = Point{(W - w) / 2, bottom}; break;
    case BannerAdPosition::BottomLeft: at = Point{0, bottom}; break;
    case BannerAdPosition::BottomRight: at = Point{W - w, bottom}; break;
  }
  // A position outside the enumeration matches no case and leaves the point empty, so nothing is
  // requested and the present banner stays.
  if (!at) return;
  eng::log().write("Loading banner");
  PlaceBanner(at);
}

// Hiding disposes the view just as destroying does, so the next ShowBanner has to load a banner
// again.
void AudienceNetworkController::HideBanner() { DisposeBanner(); }
void AudienceNetworkController::DestroyBanner() { DisposeBanner(); }

void AudienceNetworkController::LoadInterstitial() {
  if (interstitialAd) interstitialAd->Dispose();
  interstitialAd = std::make_unique<fan::InterstitialAd>(interstitialID);
  interstitialAd->InterstitialAdDidLoad = [this] {
    eng::log().write("Interstitial ad loaded.");
    isInterstitialLoaded = true;
  };
  interstitialAd->InterstitialAdDidFailWithError = [this](const std::string& error) {
    eng::log().write("Interstitial ad failed to load with error: " + error);
    Count(interRecheckCounter);
  };
  interstitialAd->InterstitialAdDidClose = [this] {
    eng::log().write("Interstitial ad did close.");
    interstitialAd->Dispose();
    LoadInterstitial();
  };
  interstitialAd->LoadAd();
}

// The flag is cleared on showing because an ad is shown once; a further call before the next load
// callback goes to the load branch.
void AudienceNetworkController::ShowInterstitial() {
  if (isInterstitialLoaded) {
    interstitialAd->Show();
    isInterstitialLoaded = false;
  } else {
    LoadInterstitial();
  }
}

bool AudienceNetworkController::IsInterstitialLoaded() { return isInterstitialLoaded; }

void AudienceNetworkController::LoadRewardedVideo() {
  if (rewardedVideoAd) rewardedVideoAd->Dispose();
  rewardedVideoAd = std::make_unique<fan::RewardedVideoAd>(rewardedVideoID);
  rewardedVideoAd->RewardedVideoAdDidLoad = [this] {
    eng::log().write("RewardedVideo ad loaded.");
    isRewardedAdLoaded = true;
  };
  rewardedVideoAd->RewardedVideoAdDidFailWithError = [this](const std::string& error) {
    eng::log().write("RewardedVideo ad failed to load with error: " + error);
    Count(rewardedRecheckCounter);
  };
  rewardedVideoAd->RewardedVideoAdComplete = [this] { rewardEarned = true; };
  rewardedVideoAd->RewardedVideoAdDidClose = [this] {
    eng::log().write("Rewarded video ad did close.");
    RunOnce(onRewardedVideoCompleted);
    rewardedVideoAd->Dispose();
    LoadRewardedVideo();
  };
  rewardedVideoAd->LoadAd();
}

void AudienceNetworkController::ShowRewardedVideo() {
  if (isRewardedAdLoaded) {
    rewardEarned = false;
    rewardedVideoAd->Show();
    isRewardedAdLoaded = false;
  } else {
    LoadRewardedVideo();
  }
}

// The callback is kept only when a video is shown. If none is loaded, this call starts a load,
// drops the callback and leaves an earlier one in place.
void AudienceNetworkController::ShowRewardedVideo(std::function<void()> callback) {
  if (isRewardedAdLoaded) {
    rewardEarned = false;
    rewardedVideoAd->Show();
    isRewardedAdLoaded = false;
    onRewardedVideoCompleted = std::move(callback);
  } else {
    LoadRewardedVideo();
  }
}

bool AudienceNetworkController::IsRewardedVideoLoaded() { return isRewardedAdLoaded; }

}  // namespace VantorStudio
