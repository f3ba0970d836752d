/*
 * Simulates ad objects that report through callbacks their owner assigns. A load result sets the
 * loaded flag and then calls the matching handler, and each show checks that flag and returns
 * whether the ad came up. Full-screen ads use up their load when shown, whereas a loaded banner
 * can be shown again and moved. Disposal blocks later shows and silences callbacks still to come.
 */
#include "platform/adsdk/audience_sdk.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace eng::adsdk::audience {
namespace {
bool initialized = false;

const char* size_name(AdSize s) {
  switch (s) {
    case AdSize::BANNER_HEIGHT_50: return "BANNER_HEIGHT_50";
    case AdSize::BANNER_HEIGHT_90: return "BANNER_HEIGHT_90";
    case AdSize::RECTANGLE_HEIGHT_250: return "RECTANGLE_HEIGHT_250";
  }
  return "BANNER_HEIGHT_50";
}
}  // namespace

// Any size other than the 90 and 250 ones counts as 50.
int height_of(AdSize s) { return s == AdSize::BANNER_HEIGHT_90 ? 90 : s == AdSize::RECTANGLE_HEIGHT_250 ? 250 : 50; }

void AdSettings::SetMixedAudience(bool mixed) { journal(kNetwork, "SetMixedAudience", {{"mixed", mixed}}); }

void AudienceNetworkAds::Initialize() {
  journal(kNetwork, "Initialize");
  initialized = true;
}
bool AudienceNetworkAds::IsInitialized() { return initialized; }
void AudienceNetworkAds::reset() { initialized = false; }

double screen_width() {
  // The engine is asked for only when one is current; without it or a backend, the size falls back
  // to 1280 by 720.
  Backend* b = Engine::current() ? engine().backend() : nullptr;
  return b ? b->screen_size().x : 1280;
}
double screen_height() {
  Backend* b = Engine::current() ? engine().backend() : nullptr;
  return b ? b->screen_size().y : 720;
}

AdView::AdView(std::string placement, AdSize size) : placement_(std::move(placement)), size_(size) {
  journal(kNetwork, "AdView.create", {{"placement", placement_}, {"size", size_name(size_)}});
}
AdView::~AdView() { hide_banner(this); }

void AdView::LoadAd() {
  journal(kNetwork, "AdView.LoadAd", {{"placement", placement_}});
  simulate_load(kNetwork, lifeline(), [this](bool fills, const std::string& failure) {
    if (disposed_) return;
    // Set before the handler runs, so the handler can show the banner. The handler is copied
    // first, which lets it replace or clear the member while running.
    loaded_ = fills;
    if (fills) { if (auto fn = AdViewDidLoad) fn(); }
    else if (auto fn = AdViewDidFailWithError) fn(failure);
  });
}

bool AdView::Show(AdPosition position) {
  journal(kNetwork, "AdView.Show", {{"position", position == AdPosition::BOTTOM ? "BOTTOM" : position == AdPosition::TOP ? "TOP" : "CUSTOM"}});
  if (!loaded_ || disposed_) return false;
  // Only TOP goes to the upper edge; BOTTOM and CUSTOM both land at the lower one, centred across.
  show_banner(this, "Audience Network", banner_strip(320, static_cast<float>(height_of(size_)), 0.5f, position == AdPosition::TOP ? 0.0f : 1.0f));
  return true;
}

bool AdView::Show(double x, double y, double width) {
  journal(kNetwork, "AdView.Show", {{"x", x}, {"y", y}, {"width", width}});
  if (!loaded_ || disposed_) return false;
  // Screen pixels from the top-left corner, as the SDK measures them.
  double sx = 1280.0 / std::max(1.0, screen_width()), sy = 720.0 / std::max(1.0, screen_height());
  // Converts pixels to a 1280 by 720 space with its origin in the centre and y upwards. On a 1920
  // by 1080 screen both scales are 2/3, so x 480, y 990 and width 960 give left -320, top -300 and
  // right 320. A height of 50 shrinks to about 33.3, putting the bottom near -333.3.
  float l = static_cast<float>(-640.0 + x * sx), t = static_cast<float>(360.0 - y * sy);
  float h = static_cast<float>(height_of(size_) * sy);
  show_banner(this, "Audience Network", Rect{l, t - h, l + static_cast<float>(width * sx), t});
  return true;
}

void AdView::Dispose() {
  journal(kNetwork, "AdView.Dispose", {{"placement", placement_}});
  // loaded_ keeps its value, but every show tests disposed_ as well.
  disposed_ = true;
  hide_banner(this);
}

void FullScreenAd::LoadAd() {
  journal(kNetwork, rewarded_ ? "RewardedVideoAd.LoadAd" : "InterstitialAd.LoadAd", {{"placement", placement_}});
  simulate_load(kNetwork, lifeline(), [this](bool fills, const std::string& failure) {
    // Checked before the virtual calls, so a disposed ad reaches none of its handlers.
    if (disposed_) return;
    loaded_ = fills;
    if (fills) loaded();
    else failed(failure);
  });
}

bool FullScreenAd::Show() {
  journal(kNetwork, rewarded_ ? "RewardedVideoAd.Show" : "InterstitialAd.Show", {{"placement", placement_}, {"valid", IsValid()}});
  if (!IsValid()) return false;
  // Can throw, so it precedes the clearing of loaded_ and the ad remains valid for another
  // attempt.
  raise_if_show_raises(kNetwork);
  loaded_ = false;
  const AdProfile& p = profiles().get(kNetwork);
  // The load is already spent here: the caller gets false, no handler runs, and a new load is
  // needed.
  if (!p.show_error.empty()) return false;
  present("Facebook", rewarded_, p, lifeline(), [this](Outcome o) {
    if (!disposed_) closed(o);
  });
  // True means the ad was presented, not that it was watched; the outcome reaches closed().
  return true;
}

void FullScreenAd::Dispose() {
  journal(kNetwork, rewarded_ ? "RewardedVideoAd.Dispose" : "InterstitialAd.Dispose", {{"placement", placement_}});
  // Disposing while the ad is in front also suppresses its closing callback, and with it any
  // reward.
  disposed_ = true;
}

}  // namespace eng::adsdk::audience
