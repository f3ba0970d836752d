#pragma once
// The byte format of the preference store (docs/prefs.md). Pure functions, no I/O.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace eng::prefs_format {

using Map = std::map<std::string, int32_t, std::less<>>;

// Header line (without its newline).
inline constexpr std::string_view kHeader = "salon-prefs 1";

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);
// Percent-escapes every byte outside '!'..'~' and the bytes '%' and '=' (uppercase hex).
std::string escape_key(std::string_view key);
// Inverse of escape_key; false on a malformed escape.
bool unescape_key(std::string_view text, std::string* key);

std::string encode(const Map& values);

struct Decoded {
  Map values;           // every entry that could be trusted
  bool intact = false;  // the whole file is exactly as written (header, all lines, trailer)
  std::string problem;  // when !intact: what is wrong, for the report
  int bad_lines = 0;    // entry lines that failed their own check
  // The header names a later version of the format: this game cannot read it, and must not
  // replace it (values stays empty).
  bool newer = false;
};
// Reads a store; CRLF line ends (a store copied through another system) are read as LF.
Decoded decode(std::string_view bytes);

// The text with control characters and bytes outside printable ASCII written as escapes
// ("\r", "\x01"), so that a message shows what is really there.
std::string visible(std::string_view text);

}  // namespace eng::prefs_format
