/*
 * Makes the backend for a run from its name and tells whether this build has the windowed kind.
 * Headless is available in every build; window and offscreen share the SDL backend, which is
 * compiled in only when SALON_HAVE_SDL is defined and its header is found. An unknown name or an
 * absent backend comes back as null with a message.
 */
#include "app/backends.h"

#include <cstdlib>
#include <string>
#include <tuple>

#include "platform/backend/headless/headless_backend.h"

#if defined(SALON_HAVE_SDL) && __has_include("platform/backend/sdl/sdl_backend.h")
#include "platform/backend/sdl/sdl_backend.h"
#define SALON_WINDOW_BACKEND 1
#endif

namespace salon {

bool have_window_backend() {
#ifdef SALON_WINDOW_BACKEND
  return true;
#else
  return false;
#endif
}

std::unique_ptr<eng::Backend> make_backend(const std::string& name, std::string* error, bool fullscreen,
                                           const std::filesystem::path& assets, const std::filesystem::path& window_place,
                                           std::optional<std::pair<int, int>> size) {
  if (name == "headless") return std::make_unique<eng::HeadlessBackend>();
  if (name != "window" && name != "offscreen") {
    // Tested before the build's abilities, so a misspelt name is reported as unknown even where
    // SDL is absent.
    if (error) *error = "unknown backend '" + name + "' (headless, window, offscreen)";
    return nullptr;
  }
#ifdef SALON_WINDOW_BACKEND
  // With no folder, size or place file to pass on, the shorter SDL call is enough.
  if (assets.empty() && !size && window_place.empty()) return eng::make_sdl_backend(name == "offscreen", fullscreen, error);
  eng::SdlOptions o;
  if (size) std::tie(o.width, o.height) = *size;
  o.offscreen = name == "offscreen";
  o.fullscreen = fullscreen;
  o.assets = assets;
  o.place_file = window_place;
  // Offscreen runs draw only for screenshots; measuring what a player's frames hold needs them all.
  if (const char* every = std::getenv("SALON_DRAW_EVERY_FRAME")) o.draw_unseen = std::string(every) == "1";
  return eng::make_sdl_backend(o, error);
#else
  (void)fullscreen;
  (void)assets;
  (void)size;
  (void)window_place;
  if (error)
    *error = "this build has no " + name + " backend (it needs the SDL2 development packages; "
             "configure with -DSALON_SDL=ON), so run it with --headless";
  return nullptr;
#endif
}

}  // namespace salon
