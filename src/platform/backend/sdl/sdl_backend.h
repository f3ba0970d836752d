#pragma once
// The desktop backend: an SDL2 window (or SDL's offscreen driver), its renderer, the mixer and the
// font. Nothing of SDL leaks out of this folder.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/backend.h"

namespace eng {

struct SdlOptions {
  bool offscreen = false;   // SDL_VIDEODRIVER=offscreen: no display needed, screenshots still work
  bool fullscreen = false;  // F11 toggles it at run time
  int width = 1280, height = 720;
  std::filesystem::path assets;  // folder of sprites.json and sounds.json (the atlases and sounds)
  // Empty: opengles2, then opengl, then software. Otherwise the one SDL render driver to use.
  std::string renderer;
  bool pause_when_unfocused = true;
  bool vsync = true;  // off for measuring frame times
  // Offscreen frames are drawn only for screenshots; this draws every one (for measuring).
  bool draw_unseen = false;
  // The window reopens at the size and place it was closed at, kept in this file (empty: centred
  // at the design size, fitted to the display, nothing remembered).
  std::filesystem::path place_file;
};

// Null and *error set when no window or renderer can be had.
std::unique_ptr<Backend> make_sdl_backend(const SdlOptions& o, std::string* error);

// The same with the assets found at $SALON_ASSETS, else in assets/ beside the executable.
std::unique_ptr<Backend> make_sdl_backend(bool offscreen, bool fullscreen, std::string* error);

// The SDL render driver a backend made by make_sdl_backend drew with ("opengl", "software", ...).
std::string sdl_renderer_name(const Backend& b);

}  // namespace eng
