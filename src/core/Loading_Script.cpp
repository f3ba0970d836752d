#include "core/Loading_Script.h"

#include "ads/VantorAds.h"
#include "core/GameManager.h"
#include "core/SceneCatalogue.h"
#include "platform/base/random.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

namespace {
constexpr double kTipTime = 5.0;
constexpr double kAfterTip = 1.0;
constexpr double kAfterAd = 0.2;
}  // namespace

namespace {
const SceneCatalogue::Entry* destination() {
  const std::optional<std::string>& name = GameManager::Instance().scene_name;
  return name ? SceneCatalogue::by_routing_name(*name) : nullptr;
}
}  // namespace

void Loading_Script::start() { start_routine(Show()); }

eng::Routine Loading_Script::Show() {
  if (!t.empty()) {
    int tip = eng::random_int(0, static_cast<int>(t.size()) - 1);
    if (eng::Object* tips = eng::engine().find("Tips"))
      if (auto* label = tips->get<eng::TextLabel>()) label->text = t[static_cast<std::size_t>(tip)];
  }
  // The destination's pages are decoded and uploaded while the tip shows, so that its first frame
  // does not wait for them.
  if (const SceneCatalogue::Entry* ahead = destination()) eng::engine().prepare_load(ahead->index);
  co_await eng::wait(kTipTime);
  co_await eng::wait(kAfterTip);

  // An unknown (or no) routing name leaves the player here.
  const SceneCatalogue::Entry* dest = destination();
  if (!dest) co_return;
  if (dest->interstitial) {
    VantorStudio::VantorAds::Instance()->ShowInterstitial(*dest->interstitial);
    co_await eng::wait(kAfterAd);
  }
  SceneCatalogue::load_direct(dest->index);
}

SALON_REGISTER(Loading_Script) { t.field("t", &Loading_Script::t); }
