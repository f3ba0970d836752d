#pragma once
// How deep JSON text nests, found by a flat scan before anything parses or walks it: a document
// thousands of levels deep would overflow the stack of every recursive walk over it.
#include <cstddef>
#include <optional>
#include <string_view>

namespace eng {

// nullopt when no array or object of `text` lies deeper than `limit` levels; else the byte offset
// of the first bracket past it. Brackets inside strings do not count. Not a validity check.
std::optional<std::size_t> json_nesting_past(std::string_view text, int limit);

}  // namespace eng
