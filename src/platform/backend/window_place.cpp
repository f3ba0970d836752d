/*
 * Chooses the desktop window's opening rectangle and keeps the last one in a small text file.
 * Rectangles describe the drawing area, so the placing code adds the frame before comparing with a
 * display and takes it off again afterwards. A saved place is matched to a display, shrunk, then
 * moved; shrinking comes first because the move relies on the final size.
 */
#include "platform/backend/window_place.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace eng {

namespace {

// The window with its frame.
WindowRect outer(const WindowRect& r, const WindowFrame& f) {
  return {r.x - f.left, r.y - f.top, r.w + f.left + f.right, r.h + f.top + f.bottom};
}

long long overlap(const WindowRect& a, const WindowRect& b) {
  // Zero or negative when the two only touch or lie apart; both sides must be checked, since two
  // negatives would multiply to a positive area.
  long long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  long long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// Shrunk (shape kept) so that it and its frame fit the area.
WindowRect fitted(WindowRect r, const WindowRect& area, const WindowFrame& f, int min_w, int min_h) {
  int room_w = std::max(min_w, area.w - f.left - f.right), room_h = std::max(min_h, area.h - f.top - f.bottom);
  if (r.w > room_w || r.h > room_h) {
    // Whichever side is tighter sets the scale.
    if (static_cast<long long>(room_w) * r.h <= static_cast<long long>(room_h) * r.w) {
      // Width is tighter here: 1600x900 with room for 1200x800 becomes 1200 wide and 900 * 1200 /
      // 1600 = 675 high. The old width must still be in r.w, so it is replaced afterwards.
      r.h = static_cast<int>(static_cast<long long>(r.h) * room_w / r.w);
      r.w = room_w;
    } else {
      r.w = static_cast<int>(static_cast<long long>(r.w) * room_h / r.h);
      r.h = room_h;
    }
    r.w = std::max(min_w, r.w);
    r.h = std::max(min_h, r.h);
  }
  return r;
}

// Moved so that the frame lies inside the area (its top-left corner, the title bar, first).
WindowRect inside(WindowRect r, const WindowRect& area, const WindowFrame& f) {
  WindowRect o = outer(r, f);
  // The outer max wins when the frame is larger than the area, so the overhang goes right and
  // down.
  o.x = std::max(area.x, std::min(o.x, area.x + area.w - o.w));
  o.y = std::max(area.y, std::min(o.y, area.y + area.h - o.h));
  r.x = o.x + f.left;
  r.y = o.y + f.top;
  return r;
}

}  // namespace

std::optional<WindowRect> place_window(const std::vector<WindowRect>& usable, std::optional<WindowRect> saved,
                                       WindowRect wanted, WindowFrame frame, int min_w, int min_h) {
  if (usable.empty()) return std::nullopt;
  if (saved && saved->w > 0 && saved->h > 0) {
    // The display holding most of it; a window more than half off every display is not kept there.
    const WindowRect o = outer(*saved, frame);
    auto best = std::max_element(usable.begin(), usable.end(),
                                 [&](const WindowRect& a, const WindowRect& b) { return overlap(o, a) < overlap(o, b); });
    // Exactly half still counts as kept.
    if (overlap(o, *best) * 2 >= static_cast<long long>(o.w) * o.h)
      return inside(fitted(*saved, *best, frame, min_w, min_h), *best, frame);
  }
  const WindowRect& area = usable.front();
  WindowRect r = fitted({0, 0, wanted.w, wanted.h}, area, frame, min_w, min_h);
  WindowRect o = outer(r, frame);
  r.x = area.x + (area.w - o.w) / 2 + frame.left;
  r.y = area.y + (area.h - o.h) / 2 + frame.top;
  return inside(r, area, frame);
}

std::optional<WindowRect> read_window_place(const std::filesystem::path& file) {
  std::ifstream in(file);
  WindowRect r;
  if (!(in >> r.x >> r.y >> r.w >> r.h) || r.w <= 0 || r.h <= 0) return std::nullopt;
  return r;
}

bool write_window_place(const std::filesystem::path& file, const WindowRect& place) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path part = file;
  part += ".part";
  {
    // Written beside the real file and closed by this scope before the rename, so a failed write
    // leaves the previous place intact.
    std::ofstream out(part, std::ios::trunc);
    out << place.x << ' ' << place.y << ' ' << place.w << ' ' << place.h << '\n';
    if (!out.flush()) return false;
  }
  std::filesystem::rename(part, file, ec);
  return !ec;
}

}  // namespace eng
