#pragma once
// How deep JSON text nests, found by a flat scan before anything parses or walks it: a document
// thousands of levels deep would overflow the stack of every recursive walk over it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// nullopt when no array or object of `text` lies deeper than `limit` levels; else the byte offset
// of the first bracket past it. Brackets inside strings do not count. Not a validity check.
std::optional<std::size_t> json_nesting_past(std::string_view text, int limit);

// The same scan, also copying `text` into `compact` without the white space between tokens (the
// parser reads every byte it is given one at a time; scene files are written one key a line).
// Byte offsets in a parse error of `compact` are not offsets in `text`.
std::optional<std::size_t> json_nesting_past(std::string_view text, int limit, std::string& compact);

}  // namespace eng
