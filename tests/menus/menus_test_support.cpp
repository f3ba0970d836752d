/*
 * Lets the menu tests run on an edited copy of a scene and read back what happened from the
 * harness log and the global event recording. A test takes mark() first, acts, then hands that
 * index to the query functions, which look only at events from there on. The request, sound and
 * timing queries all filter through events_since.
 */
#include "menus_test_support.h"

#include <atomic>
#include <fstream>
#include <functional>
#include <stdexcept>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/log/events.h"

namespace menus_test {

SceneCopy::SceneCopy(const std::string& file, const std::vector<std::string>& without) {
  // The process id and this counter together keep folder names apart, between test processes as
  // well as between copies in one process.
  static std::atomic<int> copies{0};
  std::ifstream in(std::string(SALON_SOURCE_DIR) + "/scenes/" + file);
  nlohmann::json doc = nlohmann::json::parse(in);
  std::function<void(nlohmann::json&)> strip = [&](nlohmann::json& list) {
    for (auto it = list.begin(); it != list.end();) {
      if (std::find(without.begin(), without.end(), it->value("name", "")) != without.end()) {
        // erase returns the following element, so this branch must not advance the iterator again.
        // The children of a removed object go with it.
        it = list.erase(it);
        continue;
      }
      if (it->contains("children")) strip((*it)["children"]);
      ++it;
    }
  };
  strip(doc["objects"]);
  dir = std::filesystem::temp_directory_path() /
             ("salon-menus-" + std::to_string(::getpid()) + "-" + std::to_string(copies++));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / file) << doc.dump(1);
}

SceneCopy::~SceneCopy() {
  // The error_code overload reports a failed removal instead of throwing, and an exception leaving
  // a destructor would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

int count_lines(const salon::GameHarness& h, const std::string& part) {
  int n = 0;
  for (const auto& line : h.log_lines())
    if (line.find(part) != std::string::npos) ++n;
  return n;
}

std::vector<nlohmann::json> events_since(std::size_t mark, const char* type, const char* op) {
  std::vector<nlohmann::json> out;
  const auto& all = eng::events().recorded();
  for (std::size_t i = mark; i < all.size(); ++i)
    if (all[i]["type"] == type && all[i]["op"] == op) out.push_back(all[i]);
  return out;
}

std::vector<int> requests_since(std::size_t mark) {
  std::vector<int> out;
  for (auto& e : events_since(mark, "scene", "request")) out.push_back(e["index"].get<int>());
  return out;
}

int plays_since(std::size_t mark, const std::string& clip) {
  int n = 0;
  for (auto& e : events_since(mark, "sound", "play"))
    if (e["name"] == clip) ++n;
  return n;
}

std::size_t mark() { return eng::events().recorded().size(); }

std::optional<double> answer_to_request(std::size_t mark, const std::string& cue) {
  std::optional<double> answered, requested;
  for (auto& e : events_since(mark, "sound", "play"))
    if (!answered && e["name"] == cue) answered = e["t"].get<double>();
  for (auto& e : events_since(mark, "scene", "request"))
    if (!requested) requested = e["t"].get<double>();
  if (!answered || !requested) return std::nullopt;
  // A cue at 2.0 s and a request at 2.5 s give 0.5; a request before the cue gives a negative
  // result.
  return *requested - *answered;
}

}  // namespace menus_test
