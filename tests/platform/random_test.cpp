/*
 * Checks the seeded random functions for repeatability and range. They share one global state, so
 * each test seeds it before drawing and does not depend on which test ran earlier.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/base/random.h"

namespace eng {
namespace {

TEST(Random, ASeedRepeatsEveryDraw) {
  auto draws = [](std::uint64_t seed) {
    seed_random(seed);
    std::vector<double> out;
    // Alternating the two functions shows that one seed fixes the mixed sequence of integers and
    // reals.
    for (int i = 0; i < 20; ++i) out.push_back(i % 2 ? random_int(0, 1000) : random_float(0, 1));
    return out;
  };
  EXPECT_EQ(draws(42), draws(42));
  EXPECT_NE(draws(42), draws(43));
  seed_random(42);
  EXPECT_EQ(random_seed(), 42u);
}

TEST(Random, IntegersCoverTheRangeWithBothEnds) {
  seed_random(1);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    int r = random_int(1, 5);
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 5);
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(random_int(3, 3), 3);
  // A reversed range yields its first argument.
  EXPECT_EQ(random_int(4, 2), 4);
}

TEST(Random, RealsStayWithinTheirRange) {
  seed_random(2);
  for (int i = 0; i < 1000; ++i) {
    float r = random_float(100, 120);
    ASSERT_GE(r, 100.0f);
    ASSERT_LE(r, 120.0f);
  }
}

}  // namespace
}  // namespace eng
