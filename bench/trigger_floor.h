// The trigger scene's work with nothing of the engine in it: the same boxes, tool and pulsing
// scales as tight loops over flat arrays. What no engine can go below on this machine, so the
// scene's figure is printed as a multiple of it.
#pragma once
#include <chrono>
#include <cstdint>
#include <vector>

namespace bench {

struct FloorResult {
  double us_per_frame = 0;
  long overlaps = 0;
};

// `centres` holds x, y of each box in visiting order; half-extents as in the scene.
inline FloorResult trigger_floor(const std::vector<float>& centres, int timed_frames, int sprites) {
  const std::size_t boxes = centres.size() / 2;
  const float box_half = 0.09f, tool_half = 0.10f;
  std::vector<std::uint8_t> on(boxes, 1), touching(boxes, 0);
  std::vector<float> scale(static_cast<std::size_t>(sprites), 1.0f);
  std::vector<std::int64_t> elapsed(static_cast<std::size_t>(sprites), 0);
  const std::int64_t half_loop = 500000;  // 0.5 s each way
  std::int64_t frame = 0;
  float tx = 50, ty = -50;
  long overlaps = 0;
  auto step = [&] {
    ++frame;
    const std::int64_t dt = frame * 1000000 / 60 - (frame - 1) * 1000000 / 60;
    for (std::size_t b = 0; b < boxes; ++b) {
      float dx = centres[2 * b] - tx, dy = centres[2 * b + 1] - ty;
      bool now = on[b] && dx < box_half + tool_half && -dx < box_half + tool_half && dy < box_half + tool_half &&
                 -dy < box_half + tool_half;
      if (now && !touching[b]) {
        ++overlaps;
        on[b] = 0;
        now = false;
      }
      touching[b] = now;
    }
    for (std::size_t s = 0; s < scale.size(); ++s) {
      std::int64_t e = (elapsed[s] + dt) % (2 * half_loop);
      elapsed[s] = e;
      float p = static_cast<float>(e < half_loop ? e : 2 * half_loop - e) / static_cast<float>(half_loop);
      scale[s] = 1.0f + 0.1f * p;
    }
  };
  step();
  step();
  overlaps = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (int k = 1; k <= timed_frames; ++k) {
    std::size_t b = static_cast<std::size_t>(k - 1) % boxes;
    if (b == 0 && k > 1)
      for (auto& o : on) o = 1;
    tx = centres[2 * b];
    ty = centres[2 * b + 1];
    step();
  }
  auto t1 = std::chrono::steady_clock::now();
  // Keep the scales alive so the loop is not optimised away.
  volatile float sink = scale[0];
  (void)sink;
  return {std::chrono::duration<double, std::micro>(t1 - t0).count() / timed_frames, overlaps};
}

}  // namespace bench
