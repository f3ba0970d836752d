#pragma once
// A whole Ogg Vorbis file decoded into a mixer chunk, without the mixer: SDL_mixer's own loading
// holds the audio device's lock while it decodes, so a music track (100-150 ms of decoding) would
// silence every sound that plays and hold up every other load for as long.
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace eng {

// In the device's format (`freq` Hz, `format`, `channels`); the chunk is freed with Mix_FreeChunk.
// Null when the file cannot be read or converted.
Mix_Chunk* decode_ogg_chunk(const std::string& file, int freq, Uint16 format, int channels);

}  // namespace eng
