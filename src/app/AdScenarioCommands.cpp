// Scenario command "ad NETWORK PROFILE...": sets a simulated network's behaviour from then on,
// e.g. "ad admob nofill", "ad rivex fill,delay=0.5 skipped", "ad * fill".
#include <stdexcept>
#include <string>
#include <vector>

#include "app/scenario_commands.h"
#include "platform/adsdk/profile.h"

namespace {

void run_ad_command(salon::GameDriver&, const std::vector<std::string>& args) {
  if (args.size() < 2) throw std::runtime_error("ad needs a network and a profile: ad admob fill,delay=0.5");
  std::string items;
  for (std::size_t i = 1; i < args.size(); ++i) items += (items.empty() ? "" : ",") + args[i];
  std::string error;
  if (!eng::adsdk::profiles().apply(args[0] + "=" + items, &error)) throw std::runtime_error("ad: " + error);
}

[[maybe_unused]] const bool registered = (salon::register_scenario_command("ad", run_ad_command), true);

}  // namespace
