// The grand tour frame by frame, from the figures the desktop backend writes to $SALON_FRAME_STATS
// (a line a frame: scene, draw calls or -1 when not drawn, ms since the previous frame):
//
//   1. draw calls per scene: the tour offscreen with every frame drawn (opengles2), the median and
//      the largest count of each scene's drawn frames;
//   2. frame times in a window (needs a display: run under xvfb-run), on the real clock: the
//      distribution of the whole tour, the frames over 16.7 and 33 ms and the slowest ones.
//
// tour_frames_bench [--calls | --times] [SALON SCENES ASSETS]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

struct Frame {
  std::string scene;
  int calls = -1;
  double ms = 0;
};

std::vector<Frame> read_frames(const fs::path& file) {
  std::vector<Frame> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    Frame f;
    if (words >> f.scene >> f.calls >> f.ms) out.push_back(f);
  }
  return out;
}

double at_share(std::vector<double> v, double share) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(share * static_cast<double>(v.size())))];
}

std::vector<Frame> tour(std::vector<std::string> args, const fs::path& stats) {
  // Each run starts the game afresh, as the tour expects.
  args.insert(args.end(), {"--prefs", (stats.parent_path() / (stats.stem().string() + "-prefs")).string()});
  setenv("SALON_FRAME_STATS", stats.c_str(), 1);
  const bench::ChildRun r = bench::run_child(args);
  unsetenv("SALON_FRAME_STATS");
  if (!r.ok) std::printf("  the tour failed (%s)\n", args[1].c_str());
  std::printf("  %.1f s wall, %.1f s of CPU, peak %.1f MiB\n", r.ms / 1000, r.cpu_s, r.peak_kib / 1024.0);
  return read_frames(stats);
}

void draw_calls(const std::vector<std::string>& base, const fs::path& work) {
  std::printf("draw calls per scene, offscreen, every frame drawn (opengles2):\n");
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "opengles2", 1);
  setenv("SALON_DRAW_EVERY_FRAME", "1", 1);
  std::vector<std::string> args = base;
  args.insert(args.begin() + 1, {"--backend", "offscreen"});
  const std::vector<Frame> frames = tour(args, work / "calls.txt");
  unsetenv("SALON_DRAW_EVERY_FRAME");
  unsetenv("SDL_VIDEODRIVER");
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> by_scene;
  for (const Frame& f : frames) {
    if (f.calls < 0) continue;
    if (!by_scene.count(f.scene)) order.push_back(f.scene);
    by_scene[f.scene].push_back(f.calls);
  }
  int most = 0;
  for (const std::string& s : order) {
    const std::vector<double>& c = by_scene[s];
    const int top = static_cast<int>(*std::max_element(c.begin(), c.end()));
    most = std::max(most, top);
    std::printf("  %-18s %6zu frames drawn   median %4.0f   most %4d\n", s.c_str(), c.size(), bench::median(c), top);
  }
  std::printf("  most in any frame: %d (target at most 40)\n", most);
}

void frame_times(const std::vector<std::string>& base, const fs::path& work) {
  std::printf("frame times over the tour in a window (real clock):\n");
  if (!std::getenv("DISPLAY")) {
    std::printf("  no display: skipped (run under xvfb-run -a -s '-screen 0 1280x720x24')\n");
    return;
  }
  std::vector<std::string> args = base;
  args.insert(args.begin() + 1, "--window");
  std::vector<Frame> frames = tour(args, work / "times.txt");
  if (frames.size() < 2) return;
  frames.erase(frames.begin());  // the first line has no frame before it
  std::vector<double> ms;
  for (const Frame& f : frames) ms.push_back(f.ms);
  const auto over = [&](double limit) { return std::count_if(ms.begin(), ms.end(), [&](double m) { return m > limit; }); };
  std::printf("  %zu frames: median %.2f ms, p99 %.2f ms (target under 16.7), p99.9 %.2f ms, slowest %.1f ms\n",
              ms.size(), at_share(ms, 0.5), at_share(ms, 0.99), at_share(ms, 0.999), *std::max_element(ms.begin(), ms.end()));
  std::printf("  over 16.7 ms: %td frames; over 33 ms: %td (target none)\n", over(16.7), over(33.0));
  std::vector<std::size_t> slow(frames.size());
  for (std::size_t i = 0; i < slow.size(); ++i) slow[i] = i;
  std::sort(slow.begin(), slow.end(), [&](std::size_t a, std::size_t b) { return frames[a].ms > frames[b].ms; });
  std::printf("  slowest:");
  for (std::size_t k = 0; k < std::min<std::size_t>(12, slow.size()); ++k)
    std::printf(" %.0f (%s, frame %zu)%s", frames[slow[k]].ms, frames[slow[k]].scene.c_str(), slow[k] + 1, k % 4 == 3 ? "\n         " : "");
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> rest(argv + 1, argv + argc);
  bool calls = true, times = true;
  if (!rest.empty() && (rest[0] == "--calls" || rest[0] == "--times")) {
    calls = rest[0] == "--calls";
    times = !calls;
    rest.erase(rest.begin());
  }
  const std::string salon = rest.size() > 0 ? rest[0] : std::string(SALON_BINARY_DIR) + "/salon";
  const fs::path scenes = fs::absolute(rest.size() > 1 ? fs::path(rest[1]) : fs::path(SALON_SOURCE_DIR) / "scenes");
  const fs::path assets = fs::absolute(rest.size() > 2 ? fs::path(rest[2]) : fs::path(SALON_BINARY_DIR) / "assets");
  const fs::path scenario = fs::path(SALON_SOURCE_DIR) / "tests/scenarios/grand_tour.scenario";
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // The tour saves a photo under the working folder: keep it out of the way.
  const fs::path work = fs::temp_directory_path() / ("salon-tour-frames-" + std::to_string(getpid()));
  fs::create_directories(work);
  fs::current_path(work);
  // With a drawing backend a shown interstitial waits for its close button, which the tour does
  // not press: the simulated networks fill nothing here.
  const std::vector<std::string> base = {salon,           "--scenario", scenario.string(), "--scenes",
                                         scenes.string(), "--assets",   assets.string(),   "--ad-profile",
                                         "*=nofill"};
  if (calls) draw_calls(base, work);
  if (times) frame_times(base, work);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(work);
  return 0;
}
