// Scenario command "ad NETWORK PROFILE...": sets a simulated network's behaviour from then on,
// e.g. "ad admob nofill", "ad rivex fill,delay=0.5 skipped", "ad * fill".
// "ad mechanism Priority|RoundRobin" (after boot): how the facade walks its placements' sequences.
// Subject "sdkcalls CALL [NETWORK]": how often the simulated networks were asked CALL this run
// ("expect sdkcalls BannerView.create == 1", "expect sdkcalls SetRequestSettings admob == 1").
// Subject "sdkfield CALL NETWORK FIELD": that field of the network's last CALL, or null
// ("expect sdkfield SetRequestSettings admob tagForChildDirectedTreatment == true").
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/VantorAds.h"
#include "app/game_driver.h"
#include "app/scenario_commands.h"
#include "platform/adsdk/profile.h"
#include "platform/log/events.h"

namespace {

void set_mechanism(salon::GameDriver& d, const std::string& name) {
  if (!d.booted()) throw std::runtime_error("ad mechanism: boot first (the facade lives in the game)");
  using VantorStudio::AdShowMechanism;
  auto mechanism = VantorStudio::enum_from_json<AdShowMechanism>(nlohmann::json(name));
  if (VantorStudio::enum_name(mechanism) != name)
    throw std::runtime_error("ad mechanism needs Priority or RoundRobin, not '" + name + "'");
  VantorStudio::VantorAds::Instance()->adShowMechanism = mechanism;
}

void run_ad_command(salon::GameDriver& d, const std::vector<std::string>& args) {
  if (args.size() < 2) throw std::runtime_error("ad needs a network and a profile: ad admob fill,delay=0.5");
  if (args[0] == "mechanism") return set_mechanism(d, args[1]);
  std::string items;
  for (std::size_t i = 1; i < args.size(); ++i) items += (items.empty() ? "" : ",") + args[i];
  std::string error;
  if (!eng::adsdk::profiles().apply(args[0] + "=" + items, &error)) throw std::runtime_error("ad: " + error);
}

nlohmann::json sdk_calls(salon::GameDriver&, const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) throw std::runtime_error("sdkcalls needs a call and may name a network");
  int n = 0;
  for (const auto& e : eng::events().recorded())
    if (e.value("type", "") == "adsdk" && e.value("op", "") == args[0] && (args.size() == 1 || e.value("network", "") == args[1]))
      ++n;
  return n;
}

nlohmann::json sdk_field(salon::GameDriver&, const std::vector<std::string>& args) {
  if (args.size() != 3) throw std::runtime_error("sdkfield needs a call, a network and a field");
  nlohmann::json found = nullptr;
  for (const auto& e : eng::events().recorded())
    if (e.value("type", "") == "adsdk" && e.value("op", "") == args[0] && e.value("network", "") == args[1] && e.contains(args[2]))
      found = e[args[2]];
  return found;
}

[[maybe_unused]] const bool registered = (salon::register_scenario_command("ad", run_ad_command),
                                          salon::register_expect_subject("sdkcalls", sdk_calls),
                                          salon::register_expect_subject("sdkfield", sdk_field), true);

}  // namespace
