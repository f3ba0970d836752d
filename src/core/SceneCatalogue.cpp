/*
 * Looks up rows of the scene table and turns them into scene changes. A heavy move stores the
 * routing name in GameManager, then opens the loading screen, which reads it. A light move hands
 * the build index straight to the engine.
 */
#include "core/SceneCatalogue.h"

#include <string>

#include "core/GameManager.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace SceneCatalogue {

// by_index uses the build index as the array position, so a row out of order would return another
// scene's entry.
static_assert([] {
  for (int i = 0; i < kSceneCount; ++i)
    if (kScenes[static_cast<std::size_t>(i)].index != i) return false;
  return true;
}(), "rows of the scene table are in build-index order");

static_assert([] {
  for (const Entry& e : kScenes)
    if (e.interstitial && e.routing_name.empty()) return false;
  return true;
}(), "only routed scenes are entered past an interstitial");

const Entry* by_index(int index) {
  if (index < 0 || index >= kSceneCount) return nullptr;
  return &kScenes[static_cast<std::size_t>(index)];
}

const Entry* by_routing_name(std::string_view routing_name) {
  // Unrouted rows such as Title and Store hold an empty name, so without this check an empty
  // request would match Title.
  if (routing_name.empty()) return nullptr;
  for (const Entry& e : kScenes)
    if (e.routing_name == routing_name) return &e;
  return nullptr;
}

void route_through_loading(std::string_view routing_name) {
  // The loading screen would stay put on such a name; say so where the mistake is made.
  if (!by_routing_name(routing_name))
    eng::log().write_once("route:" + std::string(routing_name),
                          "unknown routing name '" + std::string(routing_name) + "'");
  GameManager::Instance().scene_name = std::string(routing_name);
  load_direct(Loading);
}

void route_through_loading(Scene destination) {
  const Entry* e = by_index(destination);
  route_through_loading(e ? e->routing_name : std::string_view());
}

void open_store(Scene caller) {
  // A caller outside the two store menus leaves current_scene as it was.
  for (const StoreCaller& c : kStoreCallers)
    if (c.scene == caller) GameManager::Instance().current_scene = std::string(c.name);
  load_direct(Store);
}

std::optional<Scene> store_caller(std::string_view name) {
  for (const StoreCaller& c : kStoreCallers)
    if (c.name == name) return c.scene;
  return std::nullopt;
}

void load_direct(int index) { eng::engine().request_load(index); }
void prepare(int index) { eng::engine().prepare_load(index); }

}  // namespace SceneCatalogue
