/*
 * Shared helpers for ad networks: impression logging, capped failure counting and one-time reward
 * hooks.
 */
#include "ads/AdNetworkBase.h"

#include "platform/log/log.h"

namespace VantorStudio {

void AdNetworkBase::RecordImpression() { eng::log().write("Recording ad impression for " + FullClassName()); }

void AdNetworkBase::Count(std::int32_t& counter) const {
  if (recheckAfterLoadFailed && counter < maxRecheckCount) ++counter;
}

void AdNetworkBase::RunOnce(std::function<void()>& hook) {
  if (!hook) return;
  auto fn = std::move(hook);
  // Cleared before the call, so a new hook set by fn survives.
  hook = nullptr;
  fn();
}

}  // namespace VantorStudio
