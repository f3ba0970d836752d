#pragma once
// The browser backend (Emscripten): Canvas2D drawing, mouse and touch from the page, WebAudio
// sound, and saved keys in the browser's local storage. Nothing of the browser leaks out.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/backend.h"
#include "platform/prefs/pref_store.h"

namespace eng {

// `assets` is the folder of sprites.json and sounds.json in the preloaded file system.
std::unique_ptr<Backend> make_web_backend(std::filesystem::path assets, std::string canvas_selector = "#canvas");

class SpriteManifest;

// Has the browser decode every atlas of the manifest, then calls `ready` (from the page's event
// loop), so that the first frame already shows the art.
void web_preload_atlases(const std::filesystem::path& assets, const SpriteManifest& sprites, void (*ready)());

// Saved keys in window.localStorage under `key`; a write is stored before save() returns.
std::unique_ptr<PrefStorage> make_local_storage(std::string key = "salon.prefs");

}  // namespace eng
