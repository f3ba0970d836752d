#include "sound_builder_laugh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace sound {

namespace {

// Two-pole resonator (a formant) at `f` Hz with bandwidth `bw`, unity gain at DC.
struct Resonator {
  double a = 1, b = 0, c = 0, y1 = 0, y2 = 0;
  void set(double f, double bw, double rate) {
    const double t = 1 / rate;
    c = -std::exp(-2 * std::numbers::pi * bw * t);
    b = 2 * std::exp(-std::numbers::pi * bw * t) * std::cos(2 * std::numbers::pi * f * t);
    a = 1 - b - c;
  }
  double step(double x) {
    const double y = a * x + b * y1 + c * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

struct Formants {
  double f1, f2, f3;
};

// Glottal flow over one period (Rosenberg): opening, closing, then closed.
double glottal(double phase) {
  if (phase < 0.4) return 0.5 * (1 - std::cos(std::numbers::pi * phase / 0.4));
  if (phase < 0.6) return std::cos(std::numbers::pi / 2 * (phase - 0.4) / 0.2);
  return 0;
}

}  // namespace

std::vector<float> giggle(const Giggle& g, double rate) {
  std::mt19937 rng(g.seed);
  std::uniform_real_distribution<double> spread(-1, 1);
  std::normal_distribution<double> noise(0, 1);
  // A child's vowels sit higher than an adult's.
  const Formants vowel = g.vowel == 'a' ? Formants{950, 1750, 3400}
                         : g.vowel == 'e' ? Formants{680, 2400, 3500}
                                          : Formants{420, 3000, 3800};
  const int count = std::max(1, g.syllables);
  const double gap = 1 / g.rate;
  const double total = gap * count + 0.35;
  std::vector<float> out(size_t(total * rate), 0);

  Resonator r1, r2, r3;
  r1.set(vowel.f1, 90, rate);
  r2.set(vowel.f2, 160, rate);
  r3.set(vowel.f3, 260, rate);

  double t0 = 0.02;
  for (int k = 0; k < count; ++k) {
    const double along = count > 1 ? double(k) / (count - 1) : 0;
    // Higher and louder at first, falling and fading like a giggle running out of breath;
    // the last "hee" is drawn out a little.
    const double f0 = g.pitch * (1.12 - 0.3 * along) * (1 + 0.05 * spread(rng));
    const double amp = (k == 0 ? 0.75 : 1.0) * (1 - 0.45 * along);
    const double breath = 0.035 + 0.015 * spread(rng);
    const double voiced = gap * (k == count - 1 ? 0.95 : 0.62) * (1 + 0.1 * spread(rng));
    const size_t start = size_t(t0 * rate), n_breath = size_t(breath * rate), n_voice = size_t(voiced * rate);
    double phase = 0, last_flow = 0;
    for (size_t i = 0; i < n_breath + n_voice && start + i < out.size(); ++i) {
      // "h": breath through the vowel's shape, swelling into the voice and fading under it,
      // with no edge anywhere (an edge clicks)
      const double u = double(i) / double(n_breath);
      const double s = i < n_breath ? 0 : double(i - n_breath) / double(n_voice);
      const double tail = std::pow(1 - s, 1.3);
      const double breath_amp = i < n_breath ? 0.1 * u * u * (3 - 2 * u) : (0.1 - 0.07 * std::min(1.0, s / 0.3)) * tail;
      double x = breath_amp * noise(rng);
      if (i >= n_breath) {
        // pitch rises a touch then falls within each "hee"
        const double f = f0 * (1 + 0.1 * std::sin(std::numbers::pi * s) - 0.12 * s);
        phase += f / rate;
        phase -= std::floor(phase);
        const double flow = glottal(phase);
        const double pulse = (flow - last_flow) * rate / f0 * 0.05;  // radiated: the flow's slope
        last_flow = flow;
        x += std::min(1.0, s / 0.08) * tail * pulse;
      }
      out[start + i] += float(amp * r3.step(r2.step(r1.step(x))));
    }
    t0 += gap * (1 + 0.12 * spread(rng));
  }
  // Full scale at the peak; the builder brings it to the shared level.
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::abs(v));
  if (peak > 0)
    for (float& v : out) v = v / peak * 0.9f;
  return out;
}

}  // namespace sound
