/*
 * One process-wide generator feeds both the integer and the float draws. It is seeded explicitly,
 * which also tells the registered listeners, or from the clock at the first draw or the first
 * request for the seed. Since the draws share one sequence, adding or reordering one changes the
 * results of those after it.
 */
#include "platform/base/random.h"


#include <chrono>
#include <vector>

namespace eng {

namespace {

// xoshiro256**, seeded through splitmix64 so that any seed (0 included) gives a good state.
struct Generator {
  std::uint64_t s[4] = {};
  std::uint64_t seed = 0;
  bool seeded = false;

  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  void reset(std::uint64_t value) {
    seed = value;
    seeded = true;
    // The four words come from four different counter values through a reversible mix, so they
    // differ and cannot all be zero, a state xoshiro would never leave.
    std::uint64_t z = value;
    for (auto& word : s) {
      z += 0x9e3779b97f4a7c15ull;
      std::uint64_t x = z;
      x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
      x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
      word = x ^ (x >> 31);
    }
  }

  std::uint64_t next() {
    if (!seeded) reset(time_seed());
    std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
  }
};

Generator& generator() {
  // Built on first use, so a draw made while other statics are being initialised still finds it
  // ready.
  static Generator g;
  return g;
}

}  // namespace

namespace {
std::vector<std::function<void(std::uint64_t)>>& reseed_listeners() {
  static std::vector<std::function<void(std::uint64_t)>> listeners;
  return listeners;
}
}  // namespace

// There is no removal: whatever a listener captures must live as long as draws can be reseeded.
void add_reseed_listener(std::function<void(std::uint64_t)> listener) { reseed_listeners().push_back(std::move(listener)); }

void seed_random(std::uint64_t seed) {
  generator().reset(seed);
  // Listeners hear only seeds given here; a clock seed resets the generator alone.
  for (auto& l : reseed_listeners()) l(seed);
}

std::uint64_t random_seed() {
  Generator& g = generator();
  // Seeding now makes the reported seed the one the following draws really use.
  if (!g.seeded) g.reset(time_seed());
  return g.seed;
}

std::uint64_t time_seed() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto steady = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) ^
         (static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(steady).count()) << 1);
}

int random_int(int lo, int hi_inclusive) {
  if (hi_inclusive <= lo) return lo;
  // Worked out in 64 bits because the full int range has 2^32 values, more than an int can hold.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi_inclusive) - lo) + 1;
  // Rejection keeps every value equally likely: draws from the top partial block are thrown away.
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t x;
  do x = generator().next();
  while (x >= limit);
  // For 1 to 6 the span is 6, so a draw of 16 leaves 4 and gives 5.
  return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(x % span));
}

float random_float(float lo, float hi) {
  // 53 random bits over 2^53 - 1 steps reach both 0 and 1.
  double u = static_cast<double>(generator().next() >> 11) / static_cast<double>((1ull << 53) - 1);
  return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}

}  // namespace eng
