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

// Every line the game writes, with its game time. Sinks see each line as it arrives.
class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;
  void write(std::string text);
  const std::vector<LogLine>& lines() const { return lines_; }
  bool contains(std::string_view needle) const;
  int add_sink(Sink s);
  void remove_sink(int id);
  void clear() { lines_.clear(); once_.clear(); }
  // Logs a line only the first time this key is seen (e.g. a missing object's name).
  void write_once(const std::string& key, std::string text);
  void set_time_source(std::function<std::pair<Micros, std::int64_t>()> src) { time_ = std::move(src); }

 private:
  std::vector<LogLine> lines_;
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
