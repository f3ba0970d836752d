#pragma once
// An installed game lists every data file in files.txt with its size and SHA-256, as the install
// wrote it ("<sha256> <size> <path>" a line). At start the game checks them all, so that a missing
// or damaged file stops it at once with its name instead of leaving a child on a stuck screen.
#include <filesystem>
#include <optional>
#include <string>

namespace salon {

// What is wrong with the installed data in `data` (PREFIX/share/salon), for the message "the
// installed game is damaged: ... (reinstall the game)"; nothing when every file is as installed.
std::optional<std::string> installed_data_problem(const std::filesystem::path& data);

}  // namespace salon
