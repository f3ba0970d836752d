// What a PrefStore::set() costs the main loop, and what the saves behind it cost (temporary file,
// fsync, rename, folder fsync, on the writer thread), with get() and opening the store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <fstream>
#include <thread>

#include "platform/prefs/pref_format.h"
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

// The file storage, counting its saves.
class CountingStorage final : public eng::PrefStorage {
 public:
  CountingStorage(std::unique_ptr<eng::PrefStorage> inner, std::atomic<long>* saves)
      : inner_(std::move(inner)), saves_(saves) {}
  eng::LoadResult load() override { return inner_->load(); }
  bool save(const std::string& bytes, std::string* error) override {
    ++*saves_;
    return inner_->save(bytes, error);
  }
  bool set_aside(const std::string& reason, std::string* new_name, std::string* error) override {
    return inner_->set_aside(reason, new_name, error);
  }
  bool changed_outside() override { return inner_->changed_outside(); }
  std::string name() const override { return inner_->name(); }

 private:
  std::unique_ptr<eng::PrefStorage> inner_;
  std::atomic<long>* saves_;
};

// A store of `keys` keys, written straight to the folder.
void fill(const std::filesystem::path& dir, long keys) {
  eng::prefs_format::Map values;
  for (long i = 0; i < keys; ++i) values.emplace("item-" + std::to_string(i) + "_video", 1);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / eng::kPrefFileName, std::ios::binary) << eng::prefs_format::encode(values);
}

// set() back to back, as fast as the main loop can call it: what one costs the caller, and how many
// saves the writer needed for them (state.range(0): keys already in the store).
void BM_PrefSet(benchmark::State& state) {
  auto dir = bench_dir("set");
  std::atomic<long> saves{0};
  fill(dir, state.range(0));
  {
    eng::PrefStore store(std::make_unique<CountingStorage>(eng::make_file_storage(dir), &saves));
    const long before = saves;
    int32_t v = 0;
    for (auto _ : state) store.set("Coins", ++v);
    store.flush();
    state.counters["saves_per_set"] = double(saves - before) / double(state.iterations());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefSet)->Arg(20)->Arg(200)->Arg(2000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A frame of the window game that writes a key: set() and the frame's poll() are what the main
// loop pays; the frame then goes on (a 16 ms frame, slept here) while the writer saves. Reports the
// mean and the worst main-loop cost of such a frame.
void BM_PrefFrameWithASet(benchmark::State& state) {
  auto dir = bench_dir("frame");
  fill(dir, state.range(0));
  {
    eng::PrefStore store(eng::make_file_storage(dir));
    using Clock = std::chrono::steady_clock;
    double worst = 0;
    int32_t v = 0;
    for (auto _ : state) {
      const auto start = Clock::now();
      store.set("Coins", ++v);
      store.poll();
      const double spent = std::chrono::duration<double>(Clock::now() - start).count();
      state.SetIterationTime(spent);
      worst = std::max(worst, spent);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    store.flush();
    state.counters["worst_us"] = worst * 1e6;
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefFrameWithASet)->Arg(200)->Arg(100000)->Iterations(120)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The save itself, off the main loop: set() then flush(), which waits for the writer.
void BM_PrefSetAndFlush(benchmark::State& state) {
  auto dir = bench_dir("flush");
  fill(dir, state.range(0));
  {
    eng::PrefStore store(eng::make_file_storage(dir));
    int32_t v = 0;
    for (auto _ : state) {
      store.set("Coins", ++v);
      store.flush();
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefSetAndFlush)->Arg(200)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_PrefSetUnchanged(benchmark::State& state) {
  auto dir = bench_dir("same");
  {
    eng::PrefStore store(eng::make_file_storage(dir));
    store.set("sound_info", 0);
    store.flush();
    for (auto _ : state) store.set("sound_info", 0);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefSetUnchanged);

void BM_PrefGet(benchmark::State& state) {
  auto dir = bench_dir("get");
  fill(dir, 200);
  {
    eng::PrefStore store(eng::make_file_storage(dir));
    for (auto _ : state) benchmark::DoNotOptimize(store.get("item-150_video"));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefGet);

// Opening the store: read, check and parse the file.
void BM_PrefOpen(benchmark::State& state) {
  auto dir = bench_dir("open");
  fill(dir, state.range(0));
  for (auto _ : state) {
    eng::PrefStore store(eng::make_file_storage(dir));
    benchmark::DoNotOptimize(store.all().size());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefOpen)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
