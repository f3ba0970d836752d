#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/clock.h"

namespace eng {

struct LogLine {
  Micros t = 0;
  std::int64_t frame = 0;
  std::string text;  // as written, markup kept
};

// Every line the game writes, with its game time. Sinks see each line as it arrives; the log itself
// keeps the latest lines only (at least kKeptLines), so that a long run does not grow without end.
class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;
  static constexpr std::size_t kKeptLines = 10000;
  void write(std::string text);
  // The lines still kept, oldest first; written() counts every line since the last clear(), so the
  // line numbered n (0-based) is lines()[n - dropped()] while n >= dropped().
  const std::vector<LogLine>& lines() const { return lines_; }
  std::size_t written() const { return dropped_ + lines_.size(); }
  std::size_t dropped() const { return dropped_; }
  bool contains(std::string_view needle) const;
  int add_sink(Sink s);
  void remove_sink(int id);
  void clear() {
    lines_.clear();
    once_.clear();
    dropped_ = 0;
  }
  // Logs a line only the first time this key is seen (e.g. a missing object's name).
  void write_once(const std::string& key, std::string text);
  void set_time_source(std::function<std::pair<Micros, std::int64_t>()> src) { time_ = std::move(src); }

 private:
  std::vector<LogLine> lines_;
  std::size_t dropped_ = 0;
  std::vector<std::pair<int, Sink>> sinks_;
  std::vector<std::string> once_;
  std::function<std::pair<Micros, std::int64_t>()> time_;
  int next_sink_ = 1;
};

// Removes <b>, <color=...> and </...> markup for plain sinks.
std::string strip_markup(std::string_view text);
// Renders the markup as ANSI colour for a terminal.
std::string markup_to_ansi(std::string_view text);

Log& log();
inline void log_line(std::string text) { log().write(std::move(text)); }

}  // namespace eng
