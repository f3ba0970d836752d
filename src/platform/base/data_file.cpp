#include "platform/base/data_file.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace eng {

namespace fs = std::filesystem;

fs::path find_data_file(const fs::path& relative) {
  // Not the working folder: a stray copy where the game happens to be started must not replace
  // the game's own data.
  std::vector<fs::path> roots;
  std::error_code ec;
#ifdef __EMSCRIPTEN__
  roots.emplace_back("/");  // the preloaded file system holds the game's data only
#endif
  if (const char* src = std::getenv("SALON_SOURCE_DIR"); src && *src) roots.emplace_back(src);
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // An installed game: PREFIX/games/salon with its data in PREFIX/share/salon.
    roots.push_back(exe.parent_path().parent_path() / "share" / "salon");
    for (fs::path d = exe.parent_path(); !d.empty() && roots.size() < 9; d = d.parent_path()) {
      roots.push_back(d);
      if (d == d.root_path()) break;
    }
  }
  for (const fs::path& r : roots)
    if (fs::is_regular_file(r / relative, ec)) return r / relative;
  return {};
}

std::string whole_file(std::ifstream& in) {
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

}  // namespace eng
