/*
 * Works straight on the saved preferences and keeps no copy of the balance.
 */
#include "core/Coins.h"

#include "core/SavedKeys.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/engine.h"

namespace Coins {

std::int32_t balance() { return eng::engine().prefs().get(SavedKeys::Coins); }

std::int32_t add(std::int32_t amount) {
  const std::int32_t now = saturating_add(balance(), amount);
  eng::engine().prefs().set(SavedKeys::Coins, now);
  return now;
}

bool spend(std::int32_t price) {
  const std::int32_t have = balance();
  // A negative price is refused because subtracting it would add coins; a price equal to the
  // balance passes and leaves 0.
  if (price < 0 || have < price) return false;
  eng::engine().prefs().set(SavedKeys::Coins, have - price);
  return true;
}

}  // namespace Coins
