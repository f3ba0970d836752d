#pragma once
// Scenario files: one command a line, run against the real game (language in docs/automation.md).
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace salon {

class GameDriver;

// A line that cannot be read; the message starts with "FILE:LINE: ".
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScenarioStep {
  int line = 0;
  std::string text;  // as written, trimmed
  bool expectation = false;
  // Runs the step. Expectations return the failure ("expected ..., found ...") or nullopt.
  std::function<std::optional<std::string>(GameDriver&)> run;
};

// Reads a whole scenario; `base` is the folder that relative paths in "scenes" start from.
// Throws ScenarioError at the first line that cannot be read.
std::vector<ScenarioStep> parse_scenario(std::string_view text, const std::string& label,
                                         const std::filesystem::path& base = {});

struct ScenarioResult {
  int passed = 0, failed = 0;  // expectations; a step that cannot be carried out counts as failed
  std::vector<std::string> failures;
  bool ok() const { return failed == 0; }
};

// Runs the steps in order and stops at the first failure. Failures and the closing line
// "N passed, M failed" go to `out`.
ScenarioResult run_scenario(GameDriver& driver, const std::vector<ScenarioStep>& steps, const std::string& label,
                            std::ostream& out);
// Reads and runs; a line that cannot be read is reported as one failure.
ScenarioResult run_scenario_text(GameDriver& driver, std::string_view text, const std::string& label,
                                 const std::filesystem::path& base, std::ostream& out);
ScenarioResult run_scenario_file(GameDriver& driver, const std::filesystem::path& file, std::ostream& out);

// Checks one expectation written as after "expect" ("alpha Soap <= 0"): nullopt when it holds,
// else "expected alpha Soap <= 0, found 0.35". Throws ScenarioError when it cannot be read.
std::optional<std::string> check_expectation(GameDriver& driver, std::string_view expectation);

}  // namespace salon
