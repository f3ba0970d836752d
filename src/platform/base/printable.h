#pragma once
// Text from a file as a message may show it: control characters and bytes outside printable ASCII
// written as escapes ("\r", "\x01", "\xff"), so a damaged or binary file never writes raw bytes to
// the terminal or the log, and the message shows what is really there. Standard library only.
#include <string>
#include <string_view>

namespace eng {

inline std::string printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\\') out += "\\\\";
    else if (c < 0x20 || c > 0x7E) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace eng
