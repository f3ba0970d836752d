// Scenario command "gate right|wrong|close": answers the grown-up gate by tapping its keys (the
// right number, or another one) or its close button, then runs frames until the card has gone. A
// card still coming (a scene button calls its page after its press animation) is waited for.
// Subject "gate": the number the card asks, or null when no card is up.
//   tap ~rate_btn
//   expect gate != null
//   gate right
//   expect url contains "details?id="
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_driver.h"
#include "app/scenario_commands.h"
#include "core/GrownUpGate.h"

namespace {

constexpr double kCardComes = 1.0;  // at most this long from the press to the card
constexpr double kCardGoes = 2.0;   // at most this long from the answer to the card's going

void tap_number(salon::GameDriver& d, int n) {
  for (char c : std::to_string(n)) d.tap(GrownUpGate::key_name(c - '0'));
}

void run_gate(salon::GameDriver& d, const std::vector<std::string>& args) {
  if (args.size() != 1) throw std::runtime_error("gate needs one of: right, wrong, close");
  for (double waited = 0; !GrownUpGate::up() && waited < kCardComes; waited += d.step_seconds()) d.frame();
  std::optional<int> asked = GrownUpGate::asked();
  if (!asked) throw std::runtime_error("gate " + args[0] + ": no grown-up gate is up");
  if (args[0] == "right") tap_number(d, *asked);
  else if (args[0] == "wrong") tap_number(d, *asked == GrownUpGate::kHighest ? *asked - 1 : *asked + 1);
  else if (args[0] == "close") d.tap(GrownUpGate::kCloseName);
  else throw std::runtime_error("gate needs one of: right, wrong, close (not '" + args[0] + "')");
  for (double waited = 0; GrownUpGate::up() && waited < kCardGoes; waited += d.step_seconds()) d.frame();
  if (GrownUpGate::up()) throw std::runtime_error("gate " + args[0] + ": the card is still up");
}

nlohmann::json asked_number(salon::GameDriver&, const std::vector<std::string>& args) {
  if (!args.empty()) throw std::runtime_error("gate takes no arguments: expect gate == null");
  if (auto n = GrownUpGate::asked()) return *n;
  return nullptr;
}

[[maybe_unused]] const bool registered = (salon::register_scenario_command("gate", run_gate),
                                          salon::register_expect_subject("gate", asked_number), true);

}  // namespace
