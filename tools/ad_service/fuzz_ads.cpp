// libFuzzer target: any bytes as the ad service's placement document, laid over the authored
// configuration. Whatever the document, applying it must not crash, must leave every enumeration
// inside its members, and the result must survive the app report's write and read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ads/AdTypes.h"

using namespace VantorStudio;

namespace {

AdConfiguration authored() {
  AdConfiguration c;
  c.appName = "fuzz";
  c.scenes.resize(4);
  c.scenes[0].interstitialAdSequence = {InterstitialAdNetwork::Admob, InterstitialAdNetwork::Facebook};
  c.scenes[0].rewardedVideoAdSequence = {RewardedVideoAdNetwork::Rivex};
  c.adIds.applovinSdkKey = "placeholder";
  return c;
}

template <class E> void check_member(E e, int count) {
  auto v = static_cast<std::int32_t>(e);
  if (v < 0 || v >= count) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  AdConfiguration c = authored();
  const AdConfiguration before = c;
  DocumentOutcome out = apply_document(text, c);
  if (out.result == DocumentResult::InvalidJson && !(c == before)) std::abort();
  check_member(c.platform, 2);
  check_member(c.adShowMechanism, 2);
  for (const Scene& s : c.scenes) {
    check_member(s.name, 8);
    check_member(s.bannerAd, 4);
    check_member(s.bannerAdSize, 3);
    check_member(s.bannerAdPosition, 6);
    check_member(s.failOverInterstitialAd, 6);
    check_member(s.failOverRewardedAd, 6);
    for (auto n : s.interstitialAdSequence) check_member(n, 6);
    for (auto n : s.rewardedVideoAdSequence) check_member(n, 6);
  }
  if (!(configuration_from_json(configuration_to_json(c)) == c)) std::abort();
  (void)redact_document(text);
  return 0;
}
