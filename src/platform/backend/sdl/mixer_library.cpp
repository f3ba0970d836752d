#include "platform/backend/sdl/mixer_library.h"

#include <dlfcn.h>

namespace eng {

namespace {
template <class F> bool bind(void* lib, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
  return fn != nullptr;
}
}  // namespace

const MixerLibrary* mixer_library(std::string* error) {
  static std::string why;
  static const MixerLibrary* loaded = []() -> const MixerLibrary* {
    void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* e = dlerror();
      why = std::string("SDL_mixer cannot be loaded: ") + (e ? e : "not found");
      return nullptr;
    }
    static MixerLibrary m;
    const bool all = bind(lib, "Mix_OpenAudio", m.OpenAudio) && bind(lib, "Mix_CloseAudio", m.CloseAudio) &&
                     bind(lib, "Mix_Init", m.Init) && bind(lib, "Mix_AllocateChannels", m.AllocateChannels) &&
                     bind(lib, "Mix_LoadWAV_RW", m.LoadWAV_RW) && bind(lib, "Mix_FreeChunk", m.FreeChunk) &&
                     bind(lib, "Mix_Volume", m.Volume) && bind(lib, "Mix_PlayChannelTimed", m.PlayChannelTimed) &&
                     bind(lib, "Mix_HaltChannel", m.HaltChannel) && bind(lib, "Mix_Pause", m.Pause) &&
                     bind(lib, "Mix_Resume", m.Resume) && bind(lib, "Mix_Playing", m.Playing) &&
                     bind(lib, "Mix_GetChunk", m.GetChunk);
    if (!all) {
      why = "libSDL2_mixer-2.0.so.0 lacks a function the game uses";
      return nullptr;
    }
    return &m;
  }();
  if (!loaded && error) *error = why;
  return loaded;
}

}  // namespace eng
