// Behaviour profiles of the simulated networks.
#include <gtest/gtest.h>

#include "platform/adsdk/profile.h"

using eng::adsdk::AdProfile;
using eng::adsdk::AdProfiles;
using eng::adsdk::Outcome;

namespace {

TEST(AdProfiles, TextSetsEachNamedNetwork) {
  AdProfiles p;
  std::string error;
  // Semicolons part the networks and commas their settings, with spaces around names allowed. An
  // error text may contain spaces itself, as "No fill" does.
  ASSERT_TRUE(p.apply("admob=fill,delay=0.5;applovin=nofill; rivex = skipped,show=2 ;facebook=fail=No fill,showfail=Busy", &error))
      << error;
  EXPECT_TRUE(p.get("admob").fill);
  EXPECT_DOUBLE_EQ(p.get("admob").load_delay, 0.5);
  EXPECT_FALSE(p.get("applovin").fill);
  EXPECT_EQ(p.get("rivex").outcome, Outcome::Skipped);
  EXPECT_DOUBLE_EQ(p.get("rivex").show_seconds, 2);
  EXPECT_EQ(p.get("facebook").load_error, "No fill");
  EXPECT_EQ(p.get("facebook").show_error, "Busy");
  EXPECT_FALSE(p.draw_fill("facebook"));
  ASSERT_TRUE(p.apply("*=closed", &error));
  EXPECT_EQ(p.get("admob").outcome, Outcome::Closed);
  EXPECT_DOUBLE_EQ(p.get("admob").load_delay, 0.5) << "later parts build on earlier ones";
}

TEST(AdProfiles, BadTextsChangeNothing) {
  // The last text has a good part before the bad one: a text is to be taken whole or refused
  // whole.
  for (const char* text : {"admob=maybe", "unity=fill", "admob=delay=-1", "admob=rate=2", "admob=delay=x", "admob=fill;rivex=oops"}) {
    AdProfiles p;
    std::string error;
    EXPECT_FALSE(p.apply(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(p.get("admob"), AdProfile{}) << text;
  }
}

TEST(AdProfiles, FillRateDrawsRepeatUnderTheSameSeed) {
  auto draws = [](std::uint64_t seed) {
    // Each run builds its own profiles, so the seed is the only thing that can make two runs
    // differ.
    AdProfiles p;
    std::string error;
    p.apply("admob=rate=0.5", &error);
    p.seed(seed);
    std::vector<bool> out;
    for (int i = 0; i < 64; ++i) out.push_back(p.draw_fill("admob"));
    return out;
  };
  auto a = draws(11);
  EXPECT_EQ(a, draws(11));
  EXPECT_NE(a, draws(12));
  long fills = std::count(a.begin(), a.end(), true);
  // Half of 64 is 32, so limits of 10 and 54 leave wide room for chance and still catch a rate
  // that is ignored.
  EXPECT_GT(fills, 10);
  EXPECT_LT(fills, 54);
}

}  // namespace
