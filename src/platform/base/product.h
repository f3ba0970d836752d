#pragma once
// The game's name as players see it (window and page title, menu entry, photo folder) and the id
// the desktop knows it by (menu entry, icon, window class).

namespace eng {

inline constexpr const char* kProductName = "Salon Spa Makeover";
inline constexpr const char* kDesktopId = "com.vantorstudio.salon";

}  // namespace eng
