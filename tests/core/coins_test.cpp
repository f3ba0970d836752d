// The coin balance: adds saturate instead of wrapping, spending needs cover, the key is "Coins".
#include <gtest/gtest.h>

#include <cstdint>

#include "core/Coins.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/engine.h"

namespace {

TEST(Coins, AddHoldsAtTheLargestBalanceInsteadOfWrapping) {
  struct Case {
    std::int32_t balance, amount, expected;
  };
  const Case cases[] = {
      {0, 50, 50},
      {120, 5000, 5120},
      {Coins::kMax - 500, 500, Coins::kMax},   // exactly to the top
      {Coins::kMax - 499, 500, Coins::kMax},   // one past it
      {Coins::kMax, 1000, Coins::kMax},
      {Coins::kMax - 10, Coins::kMax, Coins::kMax},
      {250, 0, 250},
      {250, -100, 250},  // an add never takes coins away
      {-20, 50, 30},     // a damaged negative balance still counts up
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Coins::saturating_add(c.balance, c.amount), c.expected) << c.balance << " + " << c.amount;
    eng::Engine e;
    e.prefs().set("Coins", c.balance);
    EXPECT_EQ(Coins::add(c.amount), c.expected) << c.balance << " + " << c.amount;
    EXPECT_EQ(e.prefs().get("Coins"), c.expected);
    EXPECT_EQ(Coins::balance(), c.expected);
  }
}

TEST(Coins, SpendOnlyWhatTheBalanceCovers) {
  struct Case {
    std::int32_t balance, price;
    bool bought;
    std::int32_t after;
  };
  const Case cases[] = {
      {300, 300, true, 0}, {300, 299, true, 1}, {299, 300, false, 299},
      {0, 0, true, 0},     {50, -10, false, 50},  // a negative price would be a gift
  };
  for (const Case& c : cases) {
    eng::Engine e;
    e.prefs().set("Coins", c.balance);
    EXPECT_EQ(Coins::spend(c.price), c.bought) << c.balance << " - " << c.price;
    EXPECT_EQ(e.prefs().get("Coins"), c.after) << c.balance << " - " << c.price;
  }
}

TEST(Coins, AFreshInstallationStartsAtNothing) {
  eng::Engine e;
  EXPECT_EQ(Coins::balance(), 0);
  EXPECT_EQ(Coins::add(500), 500);
  EXPECT_EQ(Coins::add(1000), 1500);
  EXPECT_EQ(e.prefs().get("Coins"), 1500);
}

}  // namespace
