#pragma once
// Small helpers the menu tests share: a scene folder holding a copy of one real scene with some
// objects taken out, and counting log lines.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness/game_harness.h"

namespace menus_test {

// A fresh folder with `file` from the scene folder, less the objects named in `without`; removed
// when it goes.
struct SceneCopy {
  std::filesystem::path dir;
  SceneCopy(const std::string& file, const std::vector<std::string>& without);
  ~SceneCopy();
  SceneCopy(const SceneCopy&) = delete;
  SceneCopy& operator=(const SceneCopy&) = delete;
};
int count_lines(const salon::GameHarness& h, const std::string& part);

// Recorded game events since `mark` (an index into the recording).
std::vector<nlohmann::json> events_since(std::size_t mark, const char* type, const char* op);
std::vector<int> requests_since(std::size_t mark);  // build indices of scene loads asked for
int plays_since(std::size_t mark, const std::string& clip);
std::size_t mark();
// Seconds from a button's cue (a pressed cue plays in the frame its handler runs) to the first
// scene request; nullopt when either is missing.
std::optional<double> answer_to_request(std::size_t mark, const std::string& cue);

}  // namespace menus_test
