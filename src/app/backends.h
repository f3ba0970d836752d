#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <string>

#include "platform/backend/backend.h"

namespace salon {

// "headless", "window" or "offscreen" (a window's renderer without a screen, for screenshots).
// `assets` is the folder of the built art and sound (empty: the backend's own default). Null with
// *error when this build cannot make it. `window_place` keeps a window's last size and place (empty:
// nothing remembered); `size` is the window's in pixels (default 1280 x 720, or the remembered one).
std::unique_ptr<eng::Backend> make_backend(const std::string& name, std::string* error, bool fullscreen = false,
                                           const std::filesystem::path& assets = {},
                                           const std::filesystem::path& window_place = {},
                                           std::optional<std::pair<int, int>> size = std::nullopt);

// Whether this build has the desktop backend (window and offscreen).
bool have_window_backend();

}  // namespace salon
