/*
 * Collects the game's log lines in memory, passes each on to the registered sinks, and handles the
 * small markup those lines may carry. write stamps and stores a line before handing it on, and
 * write_once goes through it too. strip_markup and markup_to_ansi share walk_markup, which splits
 * text into known tags and plain characters.
 */
#include "platform/log/log.h"

#include <algorithm>

namespace eng {

Log& log() {
  static Log instance;
  return instance;
}

void Log::write(std::string text) {
  LogLine line;
  if (time_) std::tie(line.t, line.frame) = time_();
  line.text = std::move(text);
  // At 20000 lines the oldest 10000 go, so 10001 remain after the push and written() gives 20001.
  if (lines_.size() >= 2 * kKeptLines) {  // drop the older half at once: amortised, no shifting per line
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(kKeptLines));
    dropped_ += kKeptLines;
  }
  lines_.push_back(std::move(line));
  // A sink may add or remove sinks; walk a copy.
  auto sinks = sinks_;
  for (auto& [id, sink] : sinks) sink(lines_.back());
}

bool Log::contains(std::string_view needle) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(needle) != std::string::npos; });
}

int Log::add_sink(Sink s) {
  sinks_.emplace_back(next_sink_, std::move(s));
  return next_sink_++;
}

void Log::remove_sink(int id) {
  std::erase_if(sinks_, [id](auto& p) { return p.first == id; });
}

void Log::write_once(const std::string& key, std::string text) {
  if (std::find(once_.begin(), once_.end(), key) != once_.end()) return;
  // The key is stored before the write, so a sink that logs the same key again is stopped by the
  // check above.
  once_.push_back(key);
  write(std::move(text));
}

namespace {
// Calls on_tag(tag) for each <...> and on_text for the rest.
template <class Tag, class Text>
void walk_markup(std::string_view s, Tag on_tag, Text on_text) {
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '<') {
      size_t close = s.find('>', i);
      // A '<' with no '>' after it gives an empty tag, which matches nothing, so the character
      // comes out as plain text.
      std::string_view tag = close == std::string_view::npos ? std::string_view{} : s.substr(i + 1, close - i - 1);
      bool known = tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/color" ||
                   tag.substr(0, 6) == "color=";
      if (known) {
        on_tag(tag);
        i = close + 1;
        continue;
      }
    }
    on_text(s[i]);
    ++i;
  }
}
}  // namespace

std::string strip_markup(std::string_view text) {
  std::string out;
  walk_markup(text, [](std::string_view) {}, [&](char c) { out += c; });
  return out;
}

std::string markup_to_ansi(std::string_view text) {
  std::string out;
  walk_markup(
      text,
      [&](std::string_view tag) {
        // The reset code ends all styles at once, so closing bold also ends a colour that is still
        // open. An opening italic tag is dropped without a code.
        if (tag == "b") out += "\033[1m";
        else if (tag == "/b" || tag == "/color" || tag == "/i") out += "\033[0m";
        else if (tag.substr(0, 6) == "color=") {
          std::string_view c = tag.substr(6);
          if (c == "green") out += "\033[32m";
          else if (c == "yellow") out += "\033[33m";
          else if (c == "red") out += "\033[31m";
          else if (c == "blue") out += "\033[34m";
          else out += "\033[36m";
        }
      },
      [&](char c) { out += c; });
  return out;
}

}  // namespace eng
