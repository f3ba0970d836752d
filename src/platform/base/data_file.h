#pragma once
// Authored data files that ship beside the game (assets/ads/ad_config.json, assets/links/links.json):
// looked for below the working folder, $SALON_SOURCE_DIR, and the executable's folder and its
// parents, so the same relative path works from a build folder, an installed copy and the browser's
// preloaded file system.
#include <filesystem>

namespace eng {

// The first existing file `relative` below those roots; `relative` itself when none has it.
std::filesystem::path find_data_file(const std::filesystem::path& relative);

}  // namespace eng
