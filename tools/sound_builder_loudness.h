#pragma once
// Loudness of a sound as listeners hear it: K-weighted, gated integrated loudness in LUFS
// (ITU-R BS.1770 / EBU R128), and the sample peak, so every cue can be brought to one level.
#include <vector>

namespace sound {

struct Level {
  double loudness = -70;  // LUFS; -70 for silence
  double peak = -120;     // dBFS, highest absolute sample
};

// `samples` interleaved, `channels` per frame, at `rate` Hz. A sound shorter than one 400 ms
// block is measured as one block over its whole length, so short pops get a level too.
Level measure(const std::vector<float>& samples, int channels, double rate);

// Multiplies by `gain` and holds every peak at or under `ceiling` (linear): the gain dips over
// 2 ms ahead of a peak and recovers over 60 ms after it, all channels together.
void gain_and_limit(std::vector<float>& samples, int channels, double rate, double gain, double ceiling);

}  // namespace sound
