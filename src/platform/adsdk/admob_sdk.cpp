/*
 * Plays the part of the ad network without contacting one: calls are written to the journal, and
 * the network's profile decides how loads and shows turn out. Load results arrive through a
 * callback tied to the ad's lifeline, which updates the ad before raising its event. A full-screen
 * ad must be loaded before each show, since showing uses the load up; a banner appears by itself
 * when its load fills. Once destroyed, an ad ignores results that are still on their way.
 */
#include "platform/adsdk/admob_sdk.h"

namespace eng::adsdk::admob {

std::string position_name(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return "Top";
    case AdPosition::Bottom: return "Bottom";
    case AdPosition::TopLeft: return "TopLeft";
    case AdPosition::TopRight: return "TopRight";
    case AdPosition::BottomLeft: return "BottomLeft";
    case AdPosition::BottomRight: return "BottomRight";
  }
  // Reached only by a value outside the enumerators.
  return "Top";
}

std::string rating_name(MaxAdContentRating r) {
  switch (r) {
    case MaxAdContentRating::G: return "G";
    case MaxAdContentRating::PG: return "PG";
    case MaxAdContentRating::T: return "T";
    case MaxAdContentRating::MA: return "MA";
  }
  return "G";
}

void MobileAds::SetRequestSettings(RequestConfiguration c) {
  journal(kNetwork, "SetRequestSettings",
          {{"tagForChildDirectedTreatment", c.tagForChildDirectedTreatment}, {"maxAdContentRating", rating_name(c.maxAdContentRating)}});
}

void MobileAds::SetPauseAppDuringFullScreenAds(bool pause) { journal(kNetwork, "SetPauseAppDuringFullScreenAds", {{"pause", pause}}); }

void MobileAds::Initialize(std::function<void()> on_complete) {
  journal(kNetwork, "Initialize");
  // Static, so the completion callback does not depend on the life of any ad object.
  static Lifeline forever;
  after(0, forever.lifeline(), std::move(on_complete));
}

void FullScreenAd::LoadAd(AdRequest) {
  journal(kNetwork, rewarded_ ? "RewardedAd.LoadAd" : "InterstitialAd.LoadAd", {{"unit", unit_}});
  simulate_load(kNetwork, lifeline(), [this](bool fills, const std::string& failure) {
    if (destroyed_) return;
    // Set before the event, so a handler can already call Show(). A failed load also clears the
    // result of an earlier good one.
    loaded_ = fills;
    if (fills) OnAdLoaded();
    else OnAdFailedToLoad(AdErrorEventArgs{failure});
  });
}

void FullScreenAd::Show() {
  journal(kNetwork, rewarded_ ? "RewardedAd.Show" : "InterstitialAd.Show", {{"unit", unit_}, {"loaded", loaded_}});
  if (!loaded_ || destroyed_) return;
  // May throw, and must come before loaded_ is cleared so that the ad stays loaded for another
  // try.
  raise_if_show_raises(kNetwork);
  loaded_ = false;
  const AdProfile& p = profiles().get(kNetwork);
  // A profile with a show error uses up the load and raises no event.
  if (!p.show_error.empty()) return;
  present("Admob", rewarded_, p, lifeline(), [this](Outcome o) {
    if (destroyed_) return;
    // The reward comes before the closing event, and only for a rewarded ad watched to the end; a
    // skipped one just closes.
    if (rewarded_ && o == Outcome::Watched) earned();
    OnAdClosed();
  });
}

void FullScreenAd::Destroy() {
  journal(kNetwork, rewarded_ ? "RewardedAd.Destroy" : "InterstitialAd.Destroy", {{"unit", unit_}});
  destroyed_ = true;
  loaded_ = false;
}

BannerView::BannerView(std::string unit, AdSize size, AdPosition position)
    : unit_(std::move(unit)), size_(std::move(size)), position_(position) {
  journal(kNetwork, "BannerView.create", {{"unit", unit_}, {"size", size_.name}, {"position", position_name(position_)}});
}

// The banner is registered under this address, so it has to go before the object does.
BannerView::~BannerView() { hide_banner(this); }

// Drawn where the position puts it; a smart banner takes the whole width.
void BannerView::appear() {
  visible_ = true;
  // Fractions of the free space, left to right and top to bottom: Top keeps 0.5 and 0, BottomRight
  // becomes 1 and 1.
  float across = 0.5f, down = 0;
  switch (position_) {
    case AdPosition::Top: break;
    case AdPosition::Bottom: down = 1; break;
    case AdPosition::TopLeft: across = 0; break;
    case AdPosition::TopRight: across = 1; break;
    case AdPosition::BottomLeft: across = 0; down = 1; break;
    case AdPosition::BottomRight: across = 1; down = 1; break;
  }
  // Sizes that are not positive get defaults: SmartBanner's -1 by -2 becomes 1280 by 50, while
  // Banner stays 320 by 50.
  float w = size_.width > 0 ? static_cast<float>(size_.width) : 1280.0f;
  float h = size_.height > 0 ? static_cast<float>(size_.height) : 50.0f;
  show_banner(this, "Admob", banner_strip(w, h, across, down));
}

void BannerView::LoadAd(AdRequest) {
  journal(kNetwork, "BannerView.LoadAd", {{"unit", unit_}});
  simulate_load(kNetwork, lifeline(), [this](bool fills, const std::string& failure) {
    if (destroyed_) return;
    if (fills) appear();
    if (fills) OnAdLoaded();
    else OnAdFailedToLoad(AdErrorEventArgs{failure});
  });
}

// Needs no earlier load; only a destroyed banner stays away.
void BannerView::Show() {
  journal(kNetwork, "BannerView.Show", {{"unit", unit_}, {"size", size_.name}, {"position", position_name(position_)}});
  if (!destroyed_) appear();
}

void BannerView::Hide() {
  journal(kNetwork, "BannerView.Hide", {{"unit", unit_}});
  visible_ = false;
  hide_banner(this);
}

// Unlike Hide(), this is final: nothing sets destroyed_ back.
void BannerView::Destroy() {
  journal(kNetwork, "BannerView.Destroy", {{"unit", unit_}});
  destroyed_ = true;
  visible_ = false;
  hide_banner(this);
}

}  // namespace eng::adsdk::admob
