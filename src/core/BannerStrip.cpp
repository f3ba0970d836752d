/*
 * Turns one scene's authored banner settings into a canvas rectangle: it finds the scene by index,
 * picks a strip size and a fraction across and down, and leaves the final placing to the ad layer.
 */
#include "core/BannerStrip.h"

#include <string>

#include "ads/AdSettings.h"
#include "platform/adsdk/sim.h"

std::optional<eng::Rect> banner_strip_of(int placement) {
  std::string error;
  auto ads = VantorStudio::load_authored_ads(&error);
  if (placement < 0 || !ads || ads->config.scenes.size() <= static_cast<std::size_t>(placement)) return std::nullopt;
  const auto& where = ads->config.scenes[static_cast<std::size_t>(placement)];
  if (where.bannerAd == VantorStudio::BannerAdNetwork::None) return std::nullopt;
  using Size = VantorStudio::BannerAdSize;
  using Pos = VantorStudio::BannerAdPosition;
  float w = where.bannerAdSize == Size::SmartBanner ? 1280.0f : 320.0f;
  float h = where.bannerAdSize == Size::LargeBanner ? 100.0f : 50.0f;
  Pos p = where.bannerAdPosition;
  // Positions not named here fall to 0.5, the middle, so BottomRight gives across 1 and down 1,
  // while Bottom gives 0.5 and 1.
  float across = (p == Pos::TopLeft || p == Pos::BottomLeft) ? 0.0f : (p == Pos::TopRight || p == Pos::BottomRight) ? 1.0f : 0.5f;
  float down = (p == Pos::Bottom || p == Pos::BottomLeft || p == Pos::BottomRight) ? 1.0f : 0.0f;
  return eng::adsdk::banner_strip(w, h, across, down);
}

