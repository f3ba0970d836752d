#include "sound_builder_loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

namespace {

struct Biquad {
  double b0, b1, b2, a1, a2;  // normalised so a0 = 1
  double z1 = 0, z2 = 0;
  double step(double x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two stages of the K-weighting curve, worked out for the sound's own rate.
Biquad shelf(double rate) {
  const double gain_db = 3.99984385397, q = 0.7071752369554193, fc = 1681.9744509555319;
  const double a = std::pow(10, gain_db / 40), w = 2 * std::numbers::pi * fc / rate;
  const double alpha = std::sin(w) / (2 * q), c = std::cos(w), s = 2 * std::sqrt(a) * alpha;
  const double a0 = (a + 1) - (a - 1) * c + s;
  return {a * ((a + 1) + (a - 1) * c + s) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
          a * ((a + 1) + (a - 1) * c - s) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
          ((a + 1) - (a - 1) * c - s) / a0};
}

Biquad high_pass(double rate) {
  const double q = 0.5003270373253953, fc = 38.13547087613982;
  const double w = 2 * std::numbers::pi * fc / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
  const double a0 = 1 + alpha;
  return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

double to_lufs(double mean_square) { return mean_square > 0 ? -0.691 + 10 * std::log10(mean_square) : -1e9; }

}  // namespace

Level measure(const std::vector<float>& samples, int channels, double rate) {
  Level level;
  if (channels < 1 || rate <= 0) return level;
  const size_t frames = samples.size() / size_t(channels);
  if (frames == 0) return level;

  // Per frame, the K-weighted power summed over the channels (front channels weigh 1).
  std::vector<double> power(frames, 0);
  float peak = 0;
  for (int ch = 0; ch < channels; ++ch) {
    Biquad s = shelf(rate), h = high_pass(rate);
    for (size_t f = 0; f < frames; ++f) {
      const float x = samples[f * size_t(channels) + size_t(ch)];
      peak = std::max(peak, std::abs(x));
      const double y = h.step(s.step(x));
      power[f] += y * y;
    }
  }
  level.peak = peak > 0 ? 20 * std::log10(double(peak)) : -120;

  // 400 ms blocks every 100 ms; a shorter sound is one block.
  const size_t block = std::max<size_t>(1, size_t(std::lround(0.4 * rate)));
  const size_t hop = std::max<size_t>(1, size_t(std::lround(0.1 * rate)));
  std::vector<double> blocks;
  if (frames <= block) {
    double sum = 0;
    for (double p : power) sum += p;
    blocks.push_back(sum / double(frames));
  } else {
    std::vector<double> prefix(frames + 1, 0);
    for (size_t f = 0; f < frames; ++f) prefix[f + 1] = prefix[f] + power[f];
    for (size_t start = 0; start + block <= frames; start += hop)
      blocks.push_back((prefix[start + block] - prefix[start]) / double(block));
  }

  // Absolute gate at -70 LUFS, then a relative gate 10 LU under the mean of what passed.
  auto gated_mean = [&](double threshold) {
    double sum = 0;
    size_t n = 0;
    for (double b : blocks)
      if (to_lufs(b) > threshold) sum += b, ++n;
    return n ? sum / double(n) : 0.0;
  };
  const double absolute = gated_mean(-70);
  if (absolute <= 0) return level;
  const double relative = gated_mean(to_lufs(absolute) - 10);
  level.loudness = relative > 0 ? to_lufs(relative) : -70;
  return level;
}

void gain_and_limit(std::vector<float>& samples, int channels, double rate, double gain, double ceiling) {
  if (channels < 1) return;
  const size_t frames = samples.size() / size_t(channels);
  std::vector<double> g(frames, 1);
  for (size_t f = 0; f < frames; ++f) {
    double peak = 0;
    for (int ch = 0; ch < channels; ++ch) peak = std::max(peak, std::abs(double(samples[f * size_t(channels) + size_t(ch)])));
    peak *= gain;
    g[f] = peak > ceiling ? ceiling / peak : 1;
  }
  // Recover slowly after a peak, then dip early before one: the gain changes by at most a
  // ramp's step each sample, so it never jumps (a jump clicks).
  const double release = 1 / (0.06 * rate), attack = 1 / (0.002 * rate);
  for (size_t f = 1; f < frames; ++f) g[f] = std::min(g[f], g[f - 1] + release);
  for (size_t f = frames - 1; f-- > 0;) g[f] = std::min(g[f], g[f + 1] + attack);
  for (size_t f = 0; f < frames; ++f)
    for (int ch = 0; ch < channels; ++ch) {
      float& x = samples[f * size_t(channels) + size_t(ch)];
      x = float(double(x) * gain * g[f]);
    }
}

}  // namespace sound
