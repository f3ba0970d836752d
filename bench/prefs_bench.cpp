// Cost of one durable PrefStore::set() (temporary file, fsync, rename, folder fsync) and of get().
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/prefs/pref_store.h"

namespace {

// Returns a path under the temp folder and clears whatever is there, so leftovers from an earlier
// process with the same id can't add keys. `what` and the process id keep benchmarks and parallel
// runs apart.
std::filesystem::path bench_dir(const char* what) {
  auto dir = std::filesystem::temp_directory_path() /
             (std::string("salon-prefs-bench-") + what + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

// state.range(0): keys already in the store (the file grows with them).
void BM_PrefSet(benchmark::State& state) {
  auto dir = bench_dir("set");
  {
    // The inner block destroys the store before its folder is removed.
    eng::PrefStore store(eng::make_file_storage(dir));
    for (int i = 0; i < state.range(0); ++i) store.set("item-" + std::to_string(i) + "_video", 1);
    int32_t v = 0;
    // The value rises each time, so no pass repeats the stored one; after the first pass Arg(20)
    // has 21 keys.
    for (auto _ : state) store.set("Coins", ++v);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefSet)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_PrefSetUnchanged(benchmark::State& state) {
  auto dir = bench_dir("same");
  {
    eng::PrefStore store(eng::make_file_storage(dir));
    // Stored before timing, so even the first timed set finds the same value.
    store.set("sound_info", 0);
    for (auto _ : state) store.set("sound_info", 0);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefSetUnchanged);

void BM_PrefGet(benchmark::State& state) {
  auto dir = bench_dir("get");
  {
    eng::PrefStore store(eng::make_file_storage(dir));
    for (int i = 0; i < 200; ++i) store.set("item-" + std::to_string(i) + "_video", i);
    // Key 150 is among the 0 to 199 stored, so this times a hit; DoNotOptimize keeps the result
    // from being discarded.
    for (auto _ : state) benchmark::DoNotOptimize(store.get("item-150_video"));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefGet);

// Opening the store: read, check and parse the file.
void BM_PrefOpen(benchmark::State& state) {
  auto dir = bench_dir("open");
  {
    // This store is closed before timing starts; each timed pass then opens, and also destroys,
    // its own.
    eng::PrefStore store(eng::make_file_storage(dir));
    for (int i = 0; i < state.range(0); ++i) store.set("item-" + std::to_string(i) + "_video", i);
  }
  for (auto _ : state) {
    eng::PrefStore store(eng::make_file_storage(dir));
    benchmark::DoNotOptimize(store.all().size());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefOpen)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
