// Crash soak of the preference store: many trials of "fork a writer, SIGKILL it at a random moment,
// reopen, check that every write the store reported on disk is there" (tests/helpers/prefs_crash_trial.h;
// the test suite runs 200 of them).
//
//   prefs_crash_soak [trials=5000] [keys=8] [max_delay_us=20000] [seed=time] [dir=<temp>]
//
// Exits 0 when every trial passed, 1 on the first failure (printing the seed to replay it).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "helpers/prefs_crash_trial.h"

int main(int argc, char** argv) {
  auto arg = [&](int i, long fallback) {
    return argc > i ? std::strtol(argv[i], nullptr, 10) : fallback;
  };
  const long trials = arg(1, 5000);
  const int keys = static_cast<int>(arg(2, 8));
  const int max_delay_us = static_cast<int>(arg(3, 20000));
  const unsigned seed = static_cast<unsigned>(arg(
      4,
      static_cast<long>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff)));
  namespace fs = std::filesystem;
  const bool own_dir = argc <= 5;
  fs::path dir =
      own_dir ? fs::temp_directory_path() / ("salon-prefs-soak-" + std::to_string(::getpid()))
              : fs::path(argv[5]);
  if (own_dir) fs::remove_all(dir);
  if (trials <= 0 || keys <= 0 || max_delay_us < 0) {
    std::fprintf(stderr, "usage: %s [trials] [keys] [max_delay_us] [seed] [dir]\n", argv[0]);
    return 2;
  }

  std::printf("prefs crash soak: %ld trials, %d keys, delay 0..%d us, seed %u, dir %s\n", trials,
              keys, max_delay_us, seed, dir.c_str());
  std::mt19937 rng(seed);
  auto state = prefs_crash::make_state(dir, keys);
  long with_writes = 0, writes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (long t = 0; t < trials; ++t) {
    auto r = prefs_crash::run_trial(state, rng, max_delay_us);
    if (!r.ok) {
      std::printf("FAIL at trial %ld (seed %u): %s\n", t, seed, r.failure.c_str());
      return 1;
    }
    if (r.reported_writes > 0) ++with_writes;
    writes += r.reported_writes;
    if ((t + 1) % 500 == 0) std::printf("  %ld trials ok\n", t + 1), std::fflush(stdout);
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("ok: %ld kills (%ld after at least one write), %ld reported writes checked, 0 lost, %.1f s\n",
              trials, with_writes, writes, secs);
  if (own_dir) fs::remove_all(dir);
  return 0;
}
