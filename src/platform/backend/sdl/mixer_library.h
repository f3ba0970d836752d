#pragma once
// SDL_mixer, opened when the game first sounds (after its first frame): the mixer brings a dozen
// libraries of codecs and sound servers (FluidSynth, JACK, PulseAudio, GLib...) that a start need
// not wait for.
#include <SDL_mixer.h>

#include <string>

namespace eng {

struct MixerLibrary {
  int (*OpenAudio)(int, Uint16, int, int) = nullptr;
  void (*CloseAudio)() = nullptr;
  int (*Init)(int) = nullptr;
  int (*AllocateChannels)(int) = nullptr;
  Mix_Chunk* (*LoadWAV_RW)(SDL_RWops*, int) = nullptr;
  void (*FreeChunk)(Mix_Chunk*) = nullptr;
  int (*Volume)(int, int) = nullptr;
  int (*PlayChannelTimed)(int, Mix_Chunk*, int, int) = nullptr;
  int (*HaltChannel)(int) = nullptr;
  void (*Pause)(int) = nullptr;
  void (*Resume)(int) = nullptr;
  int (*Playing)(int) = nullptr;
  Mix_Chunk* (*GetChunk)(int) = nullptr;
  int (*QuerySpec)(int*, Uint16*, int*) = nullptr;
  int (*RegisterEffect)(int, Mix_EffectFunc_t, Mix_EffectDone_t, void*) = nullptr;

  Mix_Chunk* load_file(const char* file) const { return LoadWAV_RW(SDL_RWFromFile(file, "rb"), 1); }
  int play(int channel, Mix_Chunk* chunk, int loops) const { return PlayChannelTimed(channel, chunk, loops, -1); }
};

// Loaded once; null, with the reason in *error, when the library or one of its functions is not there.
const MixerLibrary* mixer_library(std::string* error);

}  // namespace eng
