#pragma once
// The coin balance under the saved key "Coins". Gifts, rewards and store items only add to it, and
// an add stops at the largest balance instead of wrapping round to a negative one; the one
// subtraction (buying a level) happens only when the balance covers the price.
#include <cstdint>

namespace Coins {

inline constexpr std::int32_t kMax = INT32_MAX;

// balance + amount, held at kMax; a negative amount adds nothing.
constexpr std::int32_t saturating_add(std::int32_t balance, std::int32_t amount) {
  if (amount <= 0) return balance;
  return balance > kMax - amount ? kMax : balance + amount;
}

std::int32_t balance();
// Adds to the saved balance and returns the new one.
std::int32_t add(std::int32_t amount);
// Takes `price` off when the balance covers it; false (and nothing changes) otherwise.
bool spend(std::int32_t price);

}  // namespace Coins
