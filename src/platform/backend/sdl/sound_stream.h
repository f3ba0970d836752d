#pragma once
// A long sound (a music track) played from its file a little at a time instead of decoded whole:
// a track of a minute and a half is some 16 MB decoded, and SDL_mixer's loader briefly holds
// twice that. The mixer plays a short silent chunk on the channel; an effect on that channel
// writes the decoded track over it, so the channel's volume, pause, resume and halt work as for
// any chunk.
#include <SDL_mixer.h>

#include <filesystem>
#include <memory>

#include "platform/backend/sdl/mixer_library.h"

struct stb_vorbis;

namespace eng {

// Sounds longer than this are streamed.
inline constexpr double kStreamedSeconds = 20;

// The length in seconds of an Ogg Vorbis file from its headers, or a negative number when it
// cannot be read as one.
double vorbis_seconds(const std::filesystem::path& file);

// An Ogg Vorbis file decoded as it is read, as 16-bit stereo (a mono file on both sides).
class SoundStream {
 public:
  // Null when the file cannot be decoded.
  static std::unique_ptr<SoundStream> open(const std::filesystem::path& file, bool loop);
  ~SoundStream();
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;
  // Fills `frames` stereo frames: a looped stream starts again at its end, one played once is
  // silent after it.
  void read(short* out, int frames);
  int sample_rate() const;
  unsigned frames() const;  // the file's length

 private:
  SoundStream() = default;
  stb_vorbis* vorbis_ = nullptr;
  bool loop_ = false, ended_ = false;
};

// Starts the file on a mixer channel (44.1 kHz 16-bit stereo, as the game opens the device),
// looped or once. False, with nothing started, when the file cannot be decoded or the device is
// not in that format. The stream closes itself when the channel stops or plays something else.
bool play_streamed(const MixerLibrary& mix, int channel, const std::filesystem::path& file, bool loop);

// The silent chunk streams play under.
const Mix_Chunk* stream_carrier();

}  // namespace eng
