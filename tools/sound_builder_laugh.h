#pragma once
// A child's giggle made by formant synthesis: breathy "h" onsets and short voiced vowels whose
// pitch falls through the giggle, each take shaped by its own seed.
#include <vector>

namespace sound {

struct Giggle {
  unsigned seed = 1;
  int syllables = 5;    // "hee" count
  double pitch = 460;   // Hz at the start of the giggle
  double rate = 7;      // syllables a second
  char vowel = 'i';     // i (hee), e (heh) or a (hah)
};

// Mono samples at `rate` Hz, peaking near full scale (the builder sets the level).
std::vector<float> giggle(const Giggle& g, double rate);

}  // namespace sound
