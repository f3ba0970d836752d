/*
 * Stamps each event with game time and frame, or zeros without an engine, then records it and
 * passes it to the sink.
 */
#include "platform/log/events.h"

#include "platform/scene/engine.h"

namespace eng {

EventLog& events() {
  static EventLog instance;
  return instance;
}

void EventLog::emit(const std::string& type, const std::string& op, nlohmann::json fields) {
  nlohmann::json e = nlohmann::json::object();
  Engine* en = Engine::current();
  e["t"] = en ? en->clock().seconds() : 0.0;
  e["frame"] = en ? en->clock().frame() : 0;
  e["type"] = type;
  e["op"] = op;
  // Merged last, so a field with a standard name replaces that value.
  if (fields.is_object())
    for (auto& [k, v] : fields.items()) e[k] = v;
  if (recording_) recorded_.push_back(e);
  if (sink_) sink_(e);
}

}  // namespace eng
