#pragma once
// What a link may hold before anything opens or logs it: no spaces or control characters, and none
// of the invisible Unicode characters that make a link read as something it is not (bidirectional
// overrides such as U+202E, the line and paragraph separators U+2028/U+2029, zero-width characters,
// the byte-order mark, C1 controls).
#include <string_view>

namespace eng {

inline bool plain_link_text(std::string_view url) {
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto b = static_cast<unsigned char>(url[i]);
    if (b <= 0x20 || b == 0x7f) return false;
    const auto next = [&](std::size_t k) { return i + k < url.size() ? static_cast<unsigned char>(url[i + k]) : 0; };
    if (b == 0xC2 && (next(1) <= 0xA0 && next(1) >= 0x80)) return false;  // C1 controls, no-break space
    if (b == 0xE2 && next(1) == 0x80) {
      const unsigned c = next(2);  // U+2000..U+203F
      if ((c >= 0x80 && c <= 0x8F) || (c >= 0xA8 && c <= 0xAF)) return false;  // spaces, zero-width, marks, separators, bidi
    }
    if (b == 0xE2 && next(1) == 0x81 && ((next(2) >= 0xA0 && next(2) <= 0xAF))) return false;  // word joiner, bidi isolates
    if (b == 0xEF && next(1) == 0xBB && next(2) == 0xBF) return false;  // byte-order mark
  }
  return true;
}

}  // namespace eng
