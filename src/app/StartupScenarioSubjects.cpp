// Scenario expectations for the start-up and menu screens:
//   expect adcalls ShowBanner [SCENE] == 1   ad-facade calls of that operation (at that scene index)
//   expect banners == 1                      banner strips shown now
//   expect sounding BackGround_Sound == 1    audio sources playing under every active object of that name
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_driver.h"
#include "app/scenario_commands.h"
#include "platform/adsdk/sim.h"
#include "platform/audio/audio_source.h"
#include "platform/log/events.h"
#include "platform/scene/engine.h"

namespace {

nlohmann::json ad_calls(salon::GameDriver&, const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) throw std::runtime_error("adcalls needs an operation and may take a scene index");
  std::optional<int> scene;
  if (args.size() == 2) scene = std::stoi(args[1]);
  int n = 0;
  for (const auto& e : eng::events().recorded()) {
    if (e.value("type", "") != "ad" || e.value("op", "") != args[0]) continue;
    if (scene && (!e.contains("scene") || e["scene"] != *scene)) continue;
    ++n;
  }
  return n;
}

nlohmann::json banners(salon::GameDriver&, const std::vector<std::string>& args) {
  if (!args.empty()) throw std::runtime_error("banners takes no arguments");
  return static_cast<int>(eng::adsdk::shown_banners().size());
}

nlohmann::json sounding(salon::GameDriver& d, const std::vector<std::string>& args) {
  if (args.size() != 1) throw std::runtime_error("sounding needs an object name");
  int n = 0;
  d.engine().walk_all([&](eng::Object& holder) {
    if (holder.name != args[0] || !holder.active_in_hierarchy()) return;
    holder.walk([&](eng::Object& o) {
      if (auto* a = o.get<eng::AudioSource>(); a && a->is_playing()) ++n;
    });
  });
  return n;
}

[[maybe_unused]] const bool registered = (salon::register_expect_subject("adcalls", ad_calls),
                                          salon::register_expect_subject("banners", banners),
                                          salon::register_expect_subject("sounding", sounding), true);

}  // namespace
