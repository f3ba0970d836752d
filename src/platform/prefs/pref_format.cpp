/*
 * Turns a map of integer preferences into checked text and back, saving what it can from a damaged
 * copy. encode() writes a header, one line per entry with its own CRC, and an end line with the
 * entry count and a CRC over all that precedes it. decode() splits the text into lines, judges
 * header and end line, then parses the entries between them. A store is intact only when header,
 * both kinds of checksum and count agree; otherwise the first problem found is described and the
 * entries that passed their own check are still returned. The functions share no changing state.
 */
#include "platform/prefs/pref_format.h"

#include "platform/base/printable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace eng::prefs_format {
namespace {

// Table for the reflected CRC-32, built at compile time: entry i is what byte i becomes after
// eight single-bit steps, so crc32() can take a whole byte per lookup.
constexpr std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr auto kCrcTable = make_crc_table();

constexpr char kHexLower[] = "0123456789abcdef";
constexpr char kHexUpper[] = "0123456789ABCDEF";

// Fills from the right and keeps leading zeros: 0x1A gives "0000001a". parse_entry() relies on the
// fixed width to find the space at index 8.
std::string hex8(std::uint32_t v) {
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = kHexLower[v & 0xF];
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Exactly eight lowercase hex digits, as written by hex8.
bool parse_hex8(std::string_view s, std::uint32_t* out) {
  if (s.size() != 8) return false;
  std::uint32_t v = 0;
  for (char c : s) {
    // hex_digit() would also take upper case; refusing it here leaves each checksum one valid
    // spelling.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    v = (v << 4) | static_cast<std::uint32_t>(hex_digit(c));
  }
  *out = v;
  return true;
}

template <typename Int>
bool parse_int(std::string_view s, Int* out) {
  if (s.empty()) return false;
  if (s[0] == '+') return false;
  // The number must fill the whole text and fit the type: "12x" fails, and so does 2147483648 for
  // an int32_t.
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), *out, 10);
  return ec == std::errc{} && ptr == s.data() + s.size();
}

std::string entry_body(const std::string& key, int32_t value) {
  return escape_key(key) + "=" + std::to_string(value);
}

// One entry line without its newline: "<crc> <escaped key>=<value>".
bool parse_entry(std::string_view line, std::string* key, int32_t* value) {
  // The shortest entry is eight digits, a space, '=' and one digit, 11 characters in all, so an
  // empty key is allowed.
  if (line.size() < 11 || line[8] != ' ') return false;
  std::uint32_t crc = 0;
  if (!parse_hex8(line.substr(0, 8), &crc)) return false;
  std::string_view body = line.substr(9);
  // The checksum covers the body as written, with the key still escaped, so it is tested before
  // anything is unescaped.
  if (crc32(body) != crc) return false;
  // The first '=' is the separator, because escape_key() never leaves one in a key.
  size_t eq = body.find('=');
  if (eq == std::string_view::npos) return false;
  return unescape_key(body.substr(0, eq), key) && parse_int(body.substr(eq + 1), value);
}

}  // namespace

// Inverting on the way in and out lets a sum be continued: passing the CRC of a first part as crc
// gives the CRC of both parts joined. Empty input returns crc unchanged.
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
  crc = ~crc;
  for (unsigned char b : bytes) crc = kCrcTable[(crc ^ b) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

std::string escape_key(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (unsigned char b : key) {
    // Escaping spaces, control bytes, '%', '=' and everything beyond ASCII keeps an entry on one
    // line with clear separators: "a b=c" becomes "a%20b%3Dc".
    if (b < 0x21 || b > 0x7E || b == '%' || b == '=') {
      out += '%';
      out += kHexUpper[b >> 4];
      out += kHexUpper[b & 0xF];
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

bool unescape_key(std::string_view text, std::string* key) {
  key->clear();
  key->reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text, so "%41" passes and a cut "%4" is refused. On
      // failure the key may hold the part decoded so far.
      if (i + 2 >= text.size()) return false;
      int hi = hex_digit(text[i + 1]), lo = hex_digit(text[i + 2]);
      if (hi < 0 || lo < 0) return false;
      *key += static_cast<char>((hi << 4) | lo);
      i += 2;
    } else if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E ||
               c == '=') {
      return false;  // never written unescaped
    } else {
      *key += c;
    }
  }
  return true;
}

std::string encode(const Map& values) {
  std::string out;
  out.reserve(32 + values.size() * 32);
  out += kHeader;
  out += '\n';
  for (const auto& [key, value] : values) {
    std::string body = entry_body(key, value);
    out += hex8(crc32(body));
    out += ' ';
    out += body;
    out += '\n';
  }
  // Taken before the end line is added, so it covers the header and every entry with its newline.
  // An empty map still gets a header and an end line with count 0.
  std::uint32_t crc = crc32(out);
  out += "end " + std::to_string(values.size()) + " " + hex8(crc) + "\n";
  return out;
}

std::string visible(std::string_view text) { return printable(text); }

namespace {
// "salon-prefs N" with N a later version than ours.
bool newer_header(std::string_view line) {
  constexpr std::string_view kPrefix = "salon-prefs ";
  if (line.substr(0, kPrefix.size()) != kPrefix) return false;
  unsigned long version = 0;
  std::string_view number = line.substr(kPrefix.size());
  // "salon-prefs 2" is newer. A version that is not a number is not, and decode() then reports it
  // as unsupported.
  return parse_int(number, &version) && version > 1;
}

// The byte offset of a complete, checked end line that has bytes after it, or npos.
size_t end_line_before_more(std::string_view bytes, const std::vector<std::string_view>& lines,
                            const std::vector<size_t>& offsets) {
  for (size_t i = lines.size(); i-- > 1;) {
    std::string_view line = lines[i];
    if (line.substr(0, 4) != "end " || offsets[i] + line.size() >= bytes.size()) continue;
    std::string_view rest = line.substr(4);
    size_t sp = rest.find(' ');
    size_t count = 0;
    std::uint32_t crc = 0;
    if (sp != std::string_view::npos && parse_int(rest.substr(0, sp), &count) && parse_hex8(rest.substr(sp + 1), &crc) &&
        crc32(bytes.substr(0, offsets[i])) == crc)
      return i;
  }
  return std::string_view::npos;
}
}  // namespace

Decoded decode(std::string_view raw) {
  Decoded d;
  if (raw.empty()) {
    d.problem = "empty file";
    return d;
  }
  // Nothing we write holds a carriage return (keys escape it), so CRLF is only ever a copy's.
  std::string lf;
  // The checksums were made over plain newlines, so the '\r' of each pair must go before anything
  // is checked. A lone '\r' stays and counts as damage.
  if (raw.find("\r\n") != std::string_view::npos) {
    lf.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
      if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) lf += raw[i];
  }
  // A converted copy is never empty, since it keeps at least one newline; an empty lf therefore
  // means that nothing was converted.
  std::string_view bytes = lf.empty() ? raw : std::string_view(lf);
  // Split into lines; `offsets[i]` is where line i starts. A last line without '\n' is "open".
  std::vector<std::string_view> lines;
  std::vector<size_t> offsets;
  // "a\nb" gives lines at offsets 0 and 2. A final newline adds no empty line, so the last element
  // of an undamaged store is its end line.
  for (size_t pos = 0; pos < bytes.size();) {
    size_t nl = bytes.find('\n', pos);
    size_t end = nl == std::string_view::npos ? bytes.size() : nl;
    lines.push_back(bytes.substr(pos, end - pos));
    offsets.push_back(pos);
    pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
  }
  const bool ends_with_newline = bytes.back() == '\n';

  std::string header_problem;
  if (lines[0] != kHeader) {
    if (newer_header(lines[0])) {
      // Returns before any entry is read, so values stays empty and a later format is not taken
      // for damage.
      d.newer = true;
      d.problem = "format '" + visible(lines[0].substr(0, 40)) + "' is newer than this game reads ('" +
                  std::string(kHeader) + "')";
      return d;
    }
    if (lines[0].substr(0, 12) == "salon-prefs ")
      header_problem = "unsupported format '" + visible(lines[0].substr(0, 40)) + "'";
    else
      header_problem = "not a preference store (wrong header '" + visible(lines[0].substr(0, 40)) + "')";
  }

  // The trailer: the last line, complete, of the form "end <count> <crc>".
  bool have_trailer = false, trailer_ok = false;
  size_t trailer_count = 0;
  size_t last = lines.size() - 1;
  // The closing newline is required: a store cut just before it counts as truncated, even if the
  // digits are all there.
  if (ends_with_newline && lines.size() >= 2 && lines[last].substr(0, 4) == "end ") {
    std::string_view rest = lines[last].substr(4);
    size_t sp = rest.find(' ');
    std::uint32_t crc = 0;
    if (sp != std::string_view::npos && parse_int(rest.substr(0, sp), &trailer_count) &&
        parse_hex8(rest.substr(sp + 1), &crc)) {
      // A well-formed end line counts as present even when its sum is wrong, which separates
      // "checksum mismatch" from "truncated".
      have_trailer = true;
      trailer_ok = crc32(bytes.substr(0, offsets[last])) == crc;
    }
  }

  // An end line that checks out with more after it: the store is there, and something was added.
  size_t early_end = have_trailer ? std::string_view::npos : end_line_before_more(bytes, lines, offsets);
  size_t first_entry = header_problem.empty() ? 1 : 0;
  // Without an end line every remaining line is tried; an entry cut short fails its own CRC and is
  // counted as bad.
  size_t end_entry = have_trailer ? last : early_end != std::string_view::npos ? early_end : lines.size();
  size_t good = 0;
  for (size_t i = first_entry; i < end_entry; ++i) {
    std::string key;
    int32_t value = 0;
    if (parse_entry(lines[i], &key, &value)) {
      // A repeated key takes the later value but still adds to good, so values.size() falls below
      // good and the store is not intact.
      d.values[std::move(key)] = value;
      ++good;
    } else {
      ++d.bad_lines;
    }
  }

  if (!header_problem.empty()) {
    d.problem = header_problem;
  } else if (early_end != std::string_view::npos) {
    // The search for early_end requires a byte after the line, so after is at most bytes.size()
    // and the substr below cannot throw.
    size_t after = offsets[early_end] + lines[early_end].size() + 1;
    size_t extra = bytes.size() - std::min(after, bytes.size());
    d.problem = std::to_string(extra) + (extra == 1 ? " byte" : " bytes") + " after the end line ('" +
                visible(bytes.substr(after, 24)) + (extra > 24 ? "...'" : "'") + ")";
  } else if (!have_trailer) {
    d.problem = "truncated (no end line)";
  } else if (!trailer_ok) {
    d.problem = "checksum mismatch";
  } else if (d.bad_lines > 0) {
    d.problem = std::to_string(d.bad_lines) + " damaged lines";
  } else if (trailer_count != good || d.values.size() != good) {
    d.problem = "entry count mismatch (" + std::to_string(trailer_count) + " expected, " +
                std::to_string(good) + " found)";
  } else {
    d.intact = true;
  }
  // Adds the number of bad lines to a problem of another kind, as in "checksum mismatch, 2 damaged
  // lines".
  if (!d.intact && d.bad_lines > 0 && d.problem.find("damaged") == std::string::npos)
    d.problem += ", " + std::to_string(d.bad_lines) + " damaged lines";
  return d;
}

}  // namespace eng::prefs_format
