/*
 * Binds the SDL_mixer functions into one static table on the first call; later calls get the same
 * table, or null again without a retry. Nothing is started here: opening the device and choosing
 * channels is done by the caller through the table.
 */
#include "platform/backend/sdl/mixer_library.h"

#include "platform/base/loaded_library.h"

namespace eng {

const MixerLibrary* mixer_library(std::string* error) {
  static LoadedLibrary lib("libSDL2_mixer-2.0.so.0");
  static const MixerLibrary* loaded = []() -> const MixerLibrary* {
    static MixerLibrary m;
    // The chain stops at the first name that fails, and a partly filled table is not handed out,
    // so callers need not test single pointers.
    const bool all = lib.bind("Mix_OpenAudio", m.OpenAudio) && lib.bind("Mix_CloseAudio", m.CloseAudio) &&
                     lib.bind("Mix_Init", m.Init) && lib.bind("Mix_AllocateChannels", m.AllocateChannels) &&
                     lib.bind("Mix_LoadWAV_RW", m.LoadWAV_RW) && lib.bind("Mix_FreeChunk", m.FreeChunk) &&
                     lib.bind("Mix_Volume", m.Volume) && lib.bind("Mix_PlayChannelTimed", m.PlayChannelTimed) &&
                     lib.bind("Mix_HaltChannel", m.HaltChannel) && lib.bind("Mix_Pause", m.Pause) &&
                     lib.bind("Mix_Resume", m.Resume) && lib.bind("Mix_Playing", m.Playing) &&
                     lib.bind("Mix_GetChunk", m.GetChunk) &&
                     lib.bind("Mix_QuerySpec", m.QuerySpec) && lib.bind("Mix_RegisterEffect", m.RegisterEffect);
    return all && lib.ok() ? &m : nullptr;
  }();
  if (!loaded && error) *error = lib.error();
  return loaded;
}

}  // namespace eng
