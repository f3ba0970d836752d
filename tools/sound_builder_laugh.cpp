#include "sound_builder_laugh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace sound {

namespace {

constexpr double kPi = std::numbers::pi;

// Two-pole resonator (a formant) at `f` Hz with bandwidth `bw`, unity gain at DC.
struct Resonator {
  double a = 1, b = 0, c = 0, y1 = 0, y2 = 0;
  void set(double f, double bw, double rate) {
    const double t = 1 / rate;
    c = -std::exp(-2 * kPi * bw * t);
    b = 2 * std::exp(-kPi * bw * t) * std::cos(2 * kPi * f * t);
    a = 1 - b - c;
  }
  double step(double x) {
    const double y = a * x + b * y1 + c * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// A small child's vocal tract: the formants sit well above an adult's.
struct Vowel {
  double f[4];
  double bw[4];
};
constexpr Vowel kHee{{430, 2900, 3700, 4700}, {80, 180, 260, 380}};
constexpr Vowel kHeh{{700, 2350, 3500, 4600}, {90, 170, 260, 380}};
constexpr Vowel kHah{{980, 1800, 3300, 4500}, {110, 160, 260, 380}};

// The vocal tract as four resonators in cascade, each formant nudged by `shift` (a fraction).
struct Tract {
  Resonator r[4];
  void set(const Vowel& v, double shift, double rate) {
    for (int i = 0; i < 4; ++i) r[i].set(v.f[i] * (1 + shift), v.bw[i], rate);
  }
  double step(double x) { return r[3].step(r[2].step(r[1].step(r[0].step(x)))); }
};

// Glottal flow over one period (Rosenberg), open for 65 % of it: a soft, breathy child's voice.
double glottal(double phase) {
  if (phase < 0.42) return 0.5 * (1 - std::cos(kPi * phase / 0.42));
  if (phase < 0.65) return std::cos(kPi / 2 * (phase - 0.42) / 0.23);
  return 0;
}

// One-pole low-pass at `f` Hz: breath loses its top in the mouth.
struct LowPass {
  double k = 1, y = 0;
  void set(double f, double rate) { k = 1 - std::exp(-2 * kPi * f / rate); }
  double step(double x) { return y += k * (x - y); }
};

double smooth(double u) {
  u = std::clamp(u, 0.0, 1.0);
  return u * u * (3 - 2 * u);
}

}  // namespace

std::vector<float> giggle(const Giggle& g, double rate) {
  std::mt19937 rng(g.seed);
  std::uniform_real_distribution<double> spread(-1, 1);
  std::normal_distribution<double> noise(0, 1);
  const Vowel& vowel = g.vowel == 'a' ? kHah : g.vowel == 'e' ? kHeh : kHee;
  const int count = std::max(1, g.syllables);
  const double gap = 1 / g.rate;
  const double inhale_at = gap * count * 1.2 + 0.1;
  const double total = (g.inhale ? inhale_at + 0.4 : gap * count * 1.25) + 0.3;
  std::vector<float> out(size_t(total * rate), 0);

  // Breath brightens the "h" above the formants, as a real breath does.
  Resonator hiss;
  hiss.set(4800, 2200, rate);
  LowPass soft;
  soft.set(6500, rate);
  Tract tract;

  double t0 = 0.03;
  for (int k = 0; k < count; ++k) {
    const double along = count > 1 ? double(k) / (count - 1) : 0;
    // The second "hee" is the highest and loudest; after it the giggle runs out of breath: each
    // a little lower, softer, and a little later than the one before.
    const double lift = k == 1 ? 1.06 : 1.0;
    const double f0 = g.pitch * lift * (1 - 0.24 * along) * (1 + 0.04 * spread(rng));
    const double amp = (k == 0 ? 0.8 : 1.0) * (1 - 0.5 * along * along) * (1 + 0.08 * spread(rng));
    const double breath = 0.03 + 0.012 * spread(rng);
    const double voiced = gap * (k == count - 1 ? 0.75 : 0.5) * (1 + 0.15 * spread(rng));
    tract.set(vowel, 0.04 * spread(rng), rate);
    const size_t start = size_t(t0 * rate), n_breath = size_t(breath * rate), n_voice = size_t(voiced * rate);
    double phase = 0, last_flow = 0, period_f = f0, pulse_amp = 1;
    for (size_t i = 0; i < n_breath + n_voice && start + i < out.size(); ++i) {
      // "h": breath swelling into the voice and staying under it, fading with it, no edge anywhere
      const double u = double(i) / double(n_breath);
      const double s = i < n_breath ? 0 : double(i - n_breath) / double(n_voice);
      const double tail = std::pow(1 - s, 1.6);
      const double breath_amp = i < n_breath ? 0.22 * smooth(u) : 0.22 * (1 - 0.8 * smooth(s / 0.2)) * tail;
      const double air = noise(rng);
      double x = breath_amp * air;
      double bright = breath_amp * 0.2 * soft.step(hiss.step(noise(rng)));
      if (i >= n_breath) {
        // each "hee" rises a touch, then falls away
        const double f = period_f * (1 + 0.07 * std::sin(kPi * std::min(1.0, s * 1.6)) - 0.14 * s);
        phase += f / rate;
        if (phase >= 1) {
          // a new period: a child's voice is never quite steady (jitter and shimmer)
          phase -= std::floor(phase);
          period_f = f0 * (1 + 0.012 * noise(rng));
          pulse_amp = 1 + 0.06 * noise(rng);
        }
        const double flow = glottal(phase);
        const double pulse = (flow - last_flow) * rate / f0 * 0.06 * pulse_amp;  // radiated: the flow's slope
        last_flow = flow;
        // breath passes while the folds are open: the voice's own breathiness
        x += std::min(1.0, s / 0.06) * tail * (pulse + 0.05 * flow * air);
      }
      out[start + i] += float(amp * (tract.step(x) + bright));
    }
    t0 += gap * (1 + 0.35 * along * along) * (1 + 0.12 * spread(rng));
  }
  if (g.inhale) {
    // A quick breath in to end on, through the "ee" shape, as children draw breath after a giggle.
    Tract in;
    in.set(kHee, 0.1, rate);
    const size_t start = size_t(inhale_at * rate), n = size_t(0.26 * rate);
    for (size_t i = 0; i < n && start + i < out.size(); ++i) {
      const double u = double(i) / double(n);
      const double env = smooth(u / 0.35) * std::pow(1 - u, 1.2);
      out[start + i] += float(0.2 * env * (0.6 * in.step(noise(rng)) + 0.4 * soft.step(hiss.step(noise(rng)))));
    }
  }
  // Full scale at the peak; the builder brings it to the shared level.
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::abs(v));
  if (peak > 0)
    for (float& v : out) v = v / peak * 0.9f;
  return out;
}

double median_pitch(const std::vector<float>& samples, double rate) {
  const size_t n = size_t(0.03 * rate), hop = size_t(0.01 * rate);
  const size_t lo = size_t(rate / 900), hi = size_t(rate / 120);
  float peak = 0;
  for (float v : samples) peak = std::max(peak, std::abs(v));
  std::vector<double> found;
  for (size_t at = 0; at + n + hi < samples.size(); at += hop) {
    const float* x = samples.data() + at;
    double e0 = 0;
    for (size_t i = 0; i < n; ++i) e0 += double(x[i]) * x[i];
    if (std::sqrt(e0 / double(n)) < 0.05 * peak) continue;  // a pause, or a breath's tail
    std::vector<double> c(hi, 0);
    double best = 0;
    for (size_t lag = lo; lag < hi; ++lag) {
      double xy = 0, el = 0;
      for (size_t i = 0; i < n; ++i) {
        xy += double(x[i]) * x[i + lag];
        el += double(x[i + lag]) * x[i + lag];
      }
      c[lag] = xy / (std::sqrt(e0 * el) + 1e-12);
      best = std::max(best, c[lag]);
    }
    if (best < 0.6) continue;
    for (size_t lag = lo + 1; lag + 1 < hi; ++lag)
      if (c[lag] >= 0.9 * best && c[lag] >= c[lag - 1] && c[lag] >= c[lag + 1]) {
        found.push_back(rate / double(lag));
        break;
      }
  }
  if (found.empty()) return 0;
  std::nth_element(found.begin(), found.begin() + long(found.size() / 2), found.end());
  return found[found.size() / 2];
}

}  // namespace sound
