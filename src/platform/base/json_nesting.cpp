#include "platform/base/json_nesting.h"

#include <array>
#include <cstring>

namespace eng {

namespace {

// What each byte is to the scan; plain bytes (numbers, words, commas, colons) need no look.
enum Kind : unsigned char { Plain, Space, Quote, Open, Close };

constexpr std::array<unsigned char, 256> kKinds = [] {
  std::array<unsigned char, 256> k{};
  for (unsigned char c : {' ', '\n', '\r', '\t'}) k[c] = Space;
  k['"'] = Quote;
  k['['] = k['{'] = Open;
  k[']'] = k['}'] = Close;
  return k;
}();

Kind kind(char c) { return static_cast<Kind>(kKinds[static_cast<unsigned char>(c)]); }

bool word(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' || c == '+';
}

// The end of the string whose opening quote is at `open`: one past its closing quote, or the end.
std::size_t string_end(const char* s, std::size_t n, std::size_t open) {
  std::size_t from = open + 1;
  while (from < n) {
    const void* q = std::memchr(s + from, '"', n - from);
    if (!q) return n;
    std::size_t at = static_cast<std::size_t>(static_cast<const char*>(q) - s);
    std::size_t slashes = 0;
    while (at - slashes > open + 1 && s[at - slashes - 1] == '\\') ++slashes;
    if (slashes % 2 == 0) return at + 1;
    from = at + 1;
  }
  return n;
}

// One walk for both forms; `keep(from, n)` is given every byte but the white space outside strings.
template <typename Keep>
std::optional<std::size_t> walk(std::string_view text, int limit, Keep keep) {
  const char* s = text.data();
  const std::size_t n = text.size();
  int depth = 0;
  bool gap = false;
  char last = 0;
  std::size_t i = 0;
  while (i < n) {
    switch (kind(s[i])) {
      case Space:
        gap = true;
        do ++i;
        while (i < n && (s[i] == ' ' || s[i] == '\n'));
        continue;
      case Quote: {
        std::size_t end = string_end(s, n, i);
        keep(s + i, end - i);
        last = '"';
        gap = false;
        i = end;
        continue;
      }
      case Open:
        if (++depth > limit) return i;
        break;
      case Close:
        if (depth > 0) --depth;
        break;
      case Plain:
        break;
    }
    // "1 2" must not become "12": one space stays between two words.
    if (gap && word(last) && word(s[i])) keep(" ", 1);
    gap = false;
    std::size_t j = i + 1;
    while (j < n && kind(s[j]) == Plain) ++j;
    keep(s + i, j - i);
    last = s[j - 1];
    i = j;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::size_t> json_nesting_past(std::string_view text, int limit) {
  return walk(text, limit, [](const char*, std::size_t) {});
}

std::optional<std::size_t> json_nesting_past(std::string_view text, int limit, std::string& compact) {
  compact.resize(text.size() + 1);  // never longer than the text: a space kept stands for one dropped
  char* out = compact.data();
  auto at = walk(text, limit, [&](const char* from, std::size_t count) {
    std::memcpy(out, from, count);
    out += count;
  });
  compact.resize(static_cast<std::size_t>(out - compact.data()));
  return at;
}

}  // namespace eng
