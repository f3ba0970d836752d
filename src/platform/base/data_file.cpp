#include "platform/base/data_file.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace eng {

namespace fs = std::filesystem;

fs::path find_data_file(const fs::path& relative) {
  std::vector<fs::path> roots;
  std::error_code ec;
  roots.push_back(fs::current_path(ec));
  if (const char* src = std::getenv("SALON_SOURCE_DIR"); src && *src) roots.emplace_back(src);
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec)
    for (fs::path d = exe.parent_path(); !d.empty() && roots.size() < 8; d = d.parent_path()) {
      roots.push_back(d);
      if (d == d.root_path()) break;
    }
  for (const fs::path& r : roots)
    if (fs::is_regular_file(r / relative, ec)) return r / relative;
  return relative;
}

}  // namespace eng
