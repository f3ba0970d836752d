#pragma once
// The browser backend (Emscripten): drawing with WebGL, or Canvas2D without it (web_draw.h),
// mouse and touch from the page, WebAudio sound, and saved keys in the browser's local storage.
// Nothing of the browser leaks out.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/backend.h"
#include "platform/prefs/pref_store.h"

namespace eng {

// `assets` is the folder of sprites.json and sounds.json in the preloaded file system.
std::unique_ptr<Backend> make_web_backend(std::filesystem::path assets, std::string canvas_selector = "#canvas");

// Atlas pages and sounds are not in the preloaded file system: they are fetched from the server
// below this address (relative to the page) when a scene shows or plays them.
inline constexpr const char* kAssetUrl = "assets/";

// Calls `ready` (from the page's event loop) once every atlas page asked for so far has arrived,
// so that the first frame already shows the first scene's art.
void web_when_atlases_ready(void (*ready)());

// Calls `run_frame` at the end of the page's handler of a release (the mouse button let go, a
// finger lifted), after the release is queued: the game runs that press's frame there, so what
// the press does happens inside the person's gesture, the only place a browser lets a page open
// another (an outside link). Never called from inside a frame.
void web_on_release(void (*run_frame)());

// Saved keys in window.localStorage under `key`; a write is stored before save() returns.
std::unique_ptr<PrefStorage> make_local_storage(std::string key = "salon.prefs");

}  // namespace eng
