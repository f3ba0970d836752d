// Banners on a drawing backend: a shown banner is one strip at its placement's place that says it
// is an advertisement, moved rather than doubled when shown again, and gone when hidden.
#include <gtest/gtest.h>

#include "ads_rig.h"
#include "platform/render/sprite.h"

using namespace ads_test;

namespace {

class DrawingBackend : public eng::HeadlessBackend {
 public:
  bool draws() const override { return true; }
};

struct BannerRig : AdsRig {
  BannerRig() { e.set_backend(std::make_unique<DrawingBackend>()); }
  int drawn() {
    int n = 0;
    for (auto& k : e.kept_roots())
      if (k->name == "AdBanner" && !k->destroy_pending()) ++n;
    return n;
  }
  std::string tag() {
    eng::Object* b = e.find_quiet("AdBanner");
    eng::Object* t = b ? b->child("Tag") : nullptr;
    return t && t->get<eng::TextLabel>() ? t->get<eng::TextLabel>()->text : "";
  }
};

TEST(BannerStrip, SitsAtItsEdgeAndCornerInsideTheView) {
  struct Case {
    float w, h, across, down;
    eng::Rect expected;
  };
  const Case cases[] = {
      {320, 50, 0.5f, 1, {-160, -360, 160, -310}},   // bottom centre
      {320, 50, 0.5f, 0, {-160, 310, 160, 360}},     // top centre
      {320, 50, 0, 0, {-640, 310, -320, 360}},       // top left
      {320, 100, 1, 1, {320, -360, 640, -260}},      // bottom right, large
      {1280, 50, 0.5f, 1, {-640, -360, 640, -310}},  // full width
      {5000, 50, 7, -3, {-640, 310, 640, 360}},      // out of range: clamped into the view
  };
  for (const auto& c : cases) EXPECT_EQ(eng::adsdk::banner_strip(c.w, c.h, c.across, c.down), c.expected) << c.w << "x" << c.h;
}

TEST(BannerStrip, AShownBannerIsDrawnOnceAndHiddenWithTheFacade) {
  BannerRig rig;
  Scene home = placement({}, InterstitialAdNetwork::None, {}, RewardedVideoAdNetwork::None, BannerAdNetwork::Admob);
  home.bannerAdPosition = BannerAdPosition::Bottom;
  rig.boot({home});
  rig.ads->ShowBanner(0);
  rig.seconds(0.2);
  ASSERT_EQ(rig.drawn(), 1);
  EXPECT_EQ(rig.tag(), "Advertisement");
  EXPECT_EQ(eng::adsdk::shown_banners(), (std::vector<eng::Rect>{{-160, -360, 160, -310}}));
  rig.ads->ShowBanner(0);  // a second visit of home asks again
  rig.seconds(0.2);
  EXPECT_EQ(rig.drawn(), 1);
  rig.ads->HideBanner(0);
  rig.e.frame();
  EXPECT_EQ(rig.drawn(), 0);
  EXPECT_TRUE(eng::adsdk::shown_banners().empty());
  rig.ads->ShowBanner(0);
  rig.seconds(0.2);
  EXPECT_EQ(rig.drawn(), 1);
  rig.ads->DestroyBanner(0);
  rig.e.frame();
  EXPECT_EQ(rig.drawn(), 0);
}

TEST(BannerStrip, EveryNetworksBannerIsAStripAndHeadlessDrawsNone) {
  struct Case {
    BannerAdNetwork network;
    BannerAdPosition position;
    eng::Rect expected;
  };
  const Case cases[] = {
      {BannerAdNetwork::Admob, BannerAdPosition::TopLeft, {-640, 310, -320, 360}},
      {BannerAdNetwork::Applovin, BannerAdPosition::Bottom, {-160, -360, 160, -310}},
      {BannerAdNetwork::Facebook, BannerAdPosition::Top, {-160, 310, 160, 360}},
  };
  for (bool draws : {true, false}) {
    for (const auto& c : cases) {
      BannerRig rig;
      if (!draws) rig.e.set_backend(std::make_unique<eng::HeadlessBackend>());
      Scene s = placement({}, InterstitialAdNetwork::None, {}, RewardedVideoAdNetwork::None, c.network);
      s.bannerAdPosition = c.position;
      rig.boot({s});
      rig.ads->ShowBanner(0);
      rig.seconds(1.5);
      rig.ads->ShowBanner(0);  // shown once it loaded, whichever way the network shows it
      rig.seconds(0.2);
      EXPECT_EQ(eng::adsdk::shown_banners(), std::vector<eng::Rect>{c.expected}) << static_cast<int>(c.network);
      EXPECT_EQ(rig.drawn(), draws ? 1 : 0) << static_cast<int>(c.network);
      rig.ads->HideBanner(0);
      rig.e.frame();
      EXPECT_TRUE(eng::adsdk::shown_banners().empty()) << static_cast<int>(c.network);
      EXPECT_EQ(rig.drawn(), 0);
    }
  }
}

}  // namespace
