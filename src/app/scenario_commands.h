#pragma once
// Scenario commands and expectation subjects that a subsystem adds to the scenario language (the
// ad simulators add "ad NETWORK PROFILE"). Register from a static initialiser:
//
//   const bool registered = (salon::register_scenario_command("ad", run_ad_command), true);
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace salon {

class GameDriver;

// Carries out "NAME ARGS..."; throws (DriverError or any std::exception) to fail the scenario.
using ScenarioCommand = std::function<void(GameDriver&, const std::vector<std::string>& args)>;
// Reads the value that "expect NAME ARGS... OP VALUE" compares: null, true/false, a number, a
// text, a list of numbers (a point) or a list of texts (for "contains").
using ExpectSubject = std::function<nlohmann::json(GameDriver&, const std::vector<std::string>& args)>;

// A name that is already taken (built in or registered) is refused: false.
bool register_scenario_command(const std::string& name, ScenarioCommand fn);
bool register_expect_subject(const std::string& name, ExpectSubject fn);

const ScenarioCommand* find_scenario_command(std::string_view name);
const ExpectSubject* find_expect_subject(std::string_view name);

}  // namespace salon
