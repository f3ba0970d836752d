#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// The machine-readable event stream (scene loads, sounds, effects, saved keys, log lines,
// links, ad calls) that automation writes as JSON lines.
class EventLog {
 public:
  using Sink = std::function<void(const nlohmann::json&)>;
  // type and op are always present; extra fields are merged in. t and frame are added here.
  void emit(const std::string& type, const std::string& op, nlohmann::json fields = nlohmann::json::object());
  void set_sink(Sink s) { sink_ = std::move(s); }
  void set_recording(bool on) { recording_ = on; }
  const std::vector<nlohmann::json>& recorded() const { return recorded_; }
  void clear() { recorded_.clear(); }

 private:
  Sink sink_;
  bool recording_ = true;
  std::vector<nlohmann::json> recorded_;
};

EventLog& events();

}  // namespace eng
