#include "platform/backend/sdl/sound_stream.h"

#include <algorithm>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace eng {

namespace {

constexpr int kRate = 44100, kChannels = 2;
// A quarter of a second of silence, looped under the stream.
constexpr unsigned kCarrierFrames = kRate / 4;

Mix_Chunk& carrier() {
  static std::vector<Uint8> silence(kCarrierFrames * kChannels * sizeof(Sint16), 0);
  static Mix_Chunk chunk{0, silence.data(), static_cast<Uint32>(silence.size()), MIX_MAX_VOLUME};
  return chunk;
}

// Runs on the mixer's thread, before the channel's volume is applied.
void fill(int, void* buffer, int bytes, void* stream) {
  static_cast<SoundStream*>(stream)->read(static_cast<short*>(buffer), bytes / int(kChannels * sizeof(short)));
}

void done(int, void* stream) { delete static_cast<SoundStream*>(stream); }

stb_vorbis* open_vorbis(const std::filesystem::path& file) {
  int error = 0;
  return stb_vorbis_open_filename(file.c_str(), &error, nullptr);
}

}  // namespace

double vorbis_seconds(const std::filesystem::path& file) {
  stb_vorbis* v = open_vorbis(file);
  if (!v) return -1;
  const double seconds = stb_vorbis_stream_length_in_seconds(v);
  stb_vorbis_close(v);
  return seconds;
}

std::unique_ptr<SoundStream> SoundStream::open(const std::filesystem::path& file, bool loop) {
  std::unique_ptr<SoundStream> s(new SoundStream);
  s->vorbis_ = open_vorbis(file);
  if (!s->vorbis_) return nullptr;
  s->loop_ = loop;
  return s;
}

SoundStream::~SoundStream() {
  if (vorbis_) stb_vorbis_close(vorbis_);
}

int SoundStream::sample_rate() const { return static_cast<int>(stb_vorbis_get_info(vorbis_).sample_rate); }

unsigned SoundStream::frames() const { return stb_vorbis_stream_length_in_samples(vorbis_); }

void SoundStream::read(short* out, int frames) {
  int want = frames * kChannels;
  while (want > 0 && !ended_) {
    const int got = stb_vorbis_get_samples_short_interleaved(vorbis_, kChannels, out, want);
    out += got * kChannels;
    want -= got * kChannels;
    if (got == 0 && (!loop_ || !stb_vorbis_seek_start(vorbis_))) ended_ = true;
  }
  std::fill(out, out + std::max(want, 0), short{0});
}

bool play_streamed(const MixerLibrary& mix, int channel, const std::filesystem::path& file, bool loop) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!mix.QuerySpec(&rate, &format, &channels) || rate != kRate || format != AUDIO_S16SYS || channels != kChannels)
    return false;
  std::unique_ptr<SoundStream> stream = SoundStream::open(file, loop);
  if (!stream || stream->sample_rate() != kRate) return false;
  // Once through: the carrier plays about as long as the track, then the channel ends as a
  // chunk's would.
  const int loops = loop ? -1 : std::max(0, int((stream->frames() + kCarrierFrames - 1) / kCarrierFrames) - 1);
  // Halted first, so that no effect of what the channel played before stays on it.
  mix.HaltChannel(channel);
  if (mix.play(channel, &carrier(), loops) < 0) return false;
  if (!mix.RegisterEffect(channel, fill, done, stream.get())) {
    mix.HaltChannel(channel);
    return false;
  }
  stream.release();  // the effect's done callback deletes it
  return true;
}

const Mix_Chunk* stream_carrier() { return &carrier(); }

}  // namespace eng
