#pragma once
// Authored data files that ship beside the game (assets/ads/ad_config.json, assets/links/links.json):
// looked for below $SALON_SOURCE_DIR, an installed game's PREFIX/share/salon (beside PREFIX/bin),
// and the executable's folder and its parents (in the browser, the preloaded file system's root),
// so the same relative path works from a build folder, an installed copy and the page. Never the
// working folder.
#include <filesystem>
#include <fstream>
#include <string>

namespace eng {

// The first existing file `relative` below those roots; empty when none has it.
std::filesystem::path find_data_file(const std::filesystem::path& relative);

// The rest of an open file, read in one go (a JSON parser reading the stream itself takes it a
// character at a time, several times slower).
std::string whole_file(std::ifstream& in);

}  // namespace eng
