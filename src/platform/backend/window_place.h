#pragma once
// Where the desktop window opens: the rule, apart from SDL so that it can be tested, and the small
// file that remembers the last size and place.
#include <filesystem>
#include <optional>
#include <vector>

namespace eng {

struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;  // the drawing area, without the window manager's frame
  bool operator==(const WindowRect&) const = default;
};

// The window manager's decorations around the drawing area (the title bar on top).
struct WindowFrame {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// The place it was closed at, when that is still (mostly) on one of the displays' usable areas
// (the screen less panels and docks), shrunk to fit that area and moved inside it, frame and all.
// Otherwise `wanted` (shrunk to fit, its shape kept) centred on the first display. Nullopt when no
// display is known.
std::optional<WindowRect> place_window(const std::vector<WindowRect>& usable, std::optional<WindowRect> saved,
                                       WindowRect wanted, WindowFrame frame, int min_w = 320, int min_h = 180);

// "x y w h" on one line; nullopt when the file is missing or not that.
std::optional<WindowRect> read_window_place(const std::filesystem::path& file);
// False when it cannot be written (the game goes on; the next start opens at the default place).
bool write_window_place(const std::filesystem::path& file, const WindowRect& place);

}  // namespace eng
