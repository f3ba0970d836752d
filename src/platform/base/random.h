#pragma once
// The game's one random source. A run started with a seed repeats every draw exactly, on every
// platform: the generator and the range mapping are our own, not the standard library's
// distributions, whose results differ between library implementations.
#include <cstdint>
#include <functional>

namespace eng {

// Restarts the sequence. Unseeded, the first draw seeds from the clock.
void seed_random(std::uint64_t seed);
// Other seeded draws (the simulated ad networks' fills) restart with the same seed.
void add_reseed_listener(std::function<void(std::uint64_t)> listener);
// The seed of the current sequence (for "rerun with --seed N" messages).
std::uint64_t random_seed();
// A seed that differs from run to run.
std::uint64_t time_seed();

// Uniform integer in [lo, hi]; both ends can be drawn. lo > hi gives lo.
int random_int(int lo, int hi_inclusive);
// Uniform real number in [lo, hi]; both ends can be drawn.
float random_float(float lo, float hi);

}  // namespace eng
