#include <gtest/gtest.h>

#include <vector>

#include "platform/adsdk/profile.h"
#include "platform/base/random.h"

namespace {

std::vector<bool> fills(int n) {
  std::vector<bool> out;
  for (int i = 0; i < n; ++i) out.push_back(eng::adsdk::profiles().draw_fill("admob"));
  return out;
}

// A seeded run (--seed or the scenario's "seed N") repeats the simulated networks' fills too.
TEST(AdProfileSeed, TheGamesSeedRestartsTheFillDraws) {
  auto& p = eng::adsdk::profiles();
  std::string error;
  ASSERT_TRUE(p.apply("admob=fill,rate=0.5", &error)) << error;
  eng::seed_random(42);
  std::vector<bool> first = fills(32);
  eng::seed_random(42);
  EXPECT_EQ(fills(32), first);
  eng::seed_random(43);
  EXPECT_NE(fills(32), first);
  p.reset();
}

}  // namespace
