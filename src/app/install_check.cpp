/*
 * Compares an installed data folder with its list of hashes and sizes, and returns the first
 * problem as text, or nothing when every listed file matches. Files the list does not name are not
 * looked at.
 */
#include "app/install_check.h"

#include <charconv>
#include <fstream>
#include <string_view>

#include "platform/base/printable.h"
#include "platform/base/sha256.h"

namespace salon {

namespace fs = std::filesystem;

std::optional<std::string> installed_data_problem(const fs::path& data) {
  const fs::path list_file = data / "files.txt";
  std::ifstream list(list_file, std::ios::binary);
  if (!list) return list_file.string() + " is missing";
  std::string line;
  for (int n = 1; std::getline(list, line); ++n) {
    if (line.empty()) continue;
    // "<64 hex digits> <size> <path>"; the path may hold spaces.
    const auto first = line.find(' ');
    // Without a first space, npos is passed on, as npos + 1 would wrap to 0.
    const auto second = first == std::string::npos ? first : line.find(' ', first + 1);
    std::uintmax_t size = 0;
    // For 64 digits followed by " 5 a b.txt", first is 64, second 66 and the path starts at 67. A
    // size like "12x" fails because parsing stops before the second space.
    const bool well_formed = first == 64 && second != std::string::npos && second + 1 < line.size() &&
                             line.find_first_not_of("0123456789abcdef") >= 64 &&
                             std::from_chars(line.data() + first + 1, line.data() + second, size).ptr == line.data() + second;
    if (!well_formed)
      return list_file.string() + " line " + std::to_string(n) + " is not '<sha256> <size> <path>': '" +
             eng::printable(line.substr(0, 200)) + "'";
    const std::string_view want_hash(line.data(), 64);
    const fs::path file = data / line.substr(second + 1);
    std::error_code ec;
    if (!fs::exists(file, ec)) return file.string() + " is missing";
    auto digest = eng::file_digest(file);
    if (!digest) return file.string() + " cannot be read";
    // Compared before the hash so that a truncated file is reported with its byte counts.
    if (digest->size != size)
      return file.string() + " is damaged (" + std::to_string(digest->size) + " bytes, the install wrote " +
             std::to_string(size) + ")";
    if (digest->sha256 != want_hash) return file.string() + " is damaged (its contents are not what the install wrote)";
  }
  return std::nullopt;
}

}  // namespace salon
