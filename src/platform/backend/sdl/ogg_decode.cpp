/*
 * Decodes a whole Ogg Vorbis file to 16-bit samples and has SDL convert them in place to the
 * wanted format. The decoder is closed on every path once opened, and the sample buffer is either
 * freed on failure or handed over to the returned chunk.
 */
#include "platform/backend/sdl/ogg_decode.h"

#include <stb_vorbis.h>

namespace eng {

Mix_Chunk* decode_ogg_chunk(const std::string& file, int freq, Uint16 format, int channels) {
  int error = 0;
  stb_vorbis* ogg = stb_vorbis_open_filename(file.c_str(), &error, nullptr);
  if (!ogg) return nullptr;
  const stb_vorbis_info info = stb_vorbis_get_info(ogg);
  const unsigned frames = stb_vorbis_stream_length_in_samples(ogg);
  SDL_AudioCVT cvt;
  if (info.channels <= 0 || frames == 0 ||
      SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(info.channels), int(info.sample_rate), format, Uint8(channels), freq) < 0) {
    stb_vorbis_close(ogg);
    return nullptr;
  }
  // One buffer, decoded into and converted in place (the conversion may need len_mult times it).
  const std::size_t bytes = std::size_t(frames) * std::size_t(info.channels) * sizeof(short);
  // Mono to stereo in 16 bits turns 2000 bytes into 4000, so the buffer must have the room before
  // decoding starts.
  auto* buffer = static_cast<Uint8*>(SDL_malloc(bytes * std::size_t(cvt.len_mult)));
  if (!buffer) {
    stb_vorbis_close(ogg);
    return nullptr;
  }
  const int got = stb_vorbis_get_samples_short_interleaved(ogg, info.channels, reinterpret_cast<short*>(buffer),
                                                          int(bytes / sizeof(short)));
  stb_vorbis_close(ogg);
  cvt.buf = buffer;
  // The decoder returns samples per channel: 1000 of them in stereo make 4000 bytes.
  cvt.len = got * info.channels * int(sizeof(short));
  if (got <= 0 || (cvt.needed && SDL_ConvertAudio(&cvt) < 0)) {
    SDL_free(buffer);
    return nullptr;
  }
  auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
  if (!chunk) {
    SDL_free(buffer);
    return nullptr;
  }
  // As Mix_LoadWAV makes one: Mix_FreeChunk frees both with SDL_free.
  chunk->allocated = 1;
  chunk->abuf = buffer;
  // len_cvt is filled in by the conversion, so without one the decoded length counts.
  chunk->alen = Uint32(cvt.needed ? cvt.len_cvt : cvt.len);
  chunk->volume = MIX_MAX_VOLUME;
  return chunk;
}

}  // namespace eng
