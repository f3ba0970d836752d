#pragma once
// A child's giggle made by formant synthesis: breathy "h" onsets and short, breathy, slightly
// unsteady voiced vowels through a child's vocal tract, the second the highest, then each lower,
// softer and later as the breath runs out, maybe a breath drawn in to end on; each take shaped by
// its own seed.
#include <vector>

namespace sound {

struct Giggle {
  unsigned seed = 1;
  int syllables = 5;    // "hee" count
  double pitch = 380;   // Hz: the voice's pitch at the start of the giggle
  double rate = 6;      // syllables a second, at the start (it slows as it runs out)
  char vowel = 'i';     // i (hee), e (heh) or a (hah)
  bool inhale = false;  // ends with a breath drawn in
};

// Mono samples at `rate` Hz, peaking near full scale (the builder sets the level).
std::vector<float> giggle(const Giggle& g, double rate);

// A child speaks at about 250-400 Hz; a giggle whose voice measures outside this is no child's.
inline constexpr double kChildPitchLow = 250, kChildPitchHigh = 420;

// The voice's pitch as heard: the median fundamental (Hz) of the voiced 30 ms frames of mono
// `samples`, by normalised autocorrelation (a frame is voiced when it repeats at 0.6 or better,
// and of its near-best lags the shortest is taken, so an octave below is never read); 0 when
// nothing is voiced.
double median_pitch(const std::vector<float>& samples, double rate);

}  // namespace sound
