// A scene load tells the backend which atlas pages the objects in play show: the new scene's shown
// sprites and those of the objects kept across loads. A sprite on an inactive object or a disabled
// one is left to load when first drawn, so a scene naming a whole wardrobe holds only what it shows.
// A scene about to load has the same pages readied ahead.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/backend/headless/headless_backend.h"
#include "platform/scene/engine.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"

using namespace eng;

namespace {

class PageBackend : public HeadlessBackend {
 public:
  void use_atlases(const std::vector<int>& pages) override { calls.push_back(pages); }
  void prepare_atlases(const std::vector<int>& pages, const DrawList&) override { prepared.push_back(pages); }
  std::vector<std::vector<int>> calls, prepared;
};

TEST(ScenePages, ALoadNamesTheScenesPagesAndTheKeptObjects) {
  auto owned = std::make_unique<PageBackend>();
  PageBackend* backend = owned.get();
  Engine e(std::move(owned));
  auto m = std::make_unique<SpriteManifest>();
  for (int page = 0; page < 4; ++page) {
    std::string id = "p" + std::to_string(page);
    m->add({id, id, page, 0, 0, 10, 10, 0, 0, 10, 10});
  }
  e.set_sprites(std::move(m));
  Object& kept = e.create_object("Music");
  kept.add<Sprite>().sprite = e.sprites().by_id("p3");
  e.keep_across_loads(&kept);

  const auto dir = std::filesystem::temp_directory_path() / ("salon-pages-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto load = [&](int index, const nlohmann::json& doc) {
    std::ofstream(dir / (std::to_string(index) + ".json")) << doc.dump();
    return e.load_file_now(dir / (std::to_string(index) + ".json"), index);
  };
  ASSERT_TRUE(load(1, {{"name", "one"}, {"objects", {
      {{"name", "A"}, {"components", {{{"type", "Sprite"}, {"sprite", "p0"}}}}},
      {{"name", "Hidden"}, {"active", false}, {"components", {{{"type", "Sprite"}, {"sprite", "p2"}}}}},
      {{"name", "Off"}, {"components", {{{"type", "Sprite"}, {"enabled", false}, {"sprite", "p1"}}}}},
      {{"name", "Parent"}, {"active", false}, {"children", {
          {{"name", "Child"}, {"components", {{{"type", "Sprite"}, {"sprite", "p1"}}}}}}}}}}}));
  ASSERT_EQ(backend->calls.size(), 1u);
  EXPECT_EQ(backend->calls.back(), (std::vector<int>{0, 3}));

  ASSERT_TRUE(load(2, {{"name", "two"}, {"objects", nlohmann::json::array()}}));
  EXPECT_EQ(backend->calls.back(), (std::vector<int>{3}));

  // Readied before its load (the loading screen's destination): the pages the load will name, the
  // scene in play left as it is; a scene with no file readies nothing.
  e.set_scene_locator([&](int index) -> std::optional<std::filesystem::path> {
    if (index != 1) return std::nullopt;
    return dir / "1.json";
  });
  EXPECT_TRUE(e.prepare_load(1));
  ASSERT_EQ(backend->prepared.size(), 1u);
  EXPECT_EQ(backend->prepared.back(), (std::vector<int>{0, 3}));
  EXPECT_EQ(e.scene().name, "two");
  EXPECT_EQ(backend->calls.size(), 2u);
  EXPECT_FALSE(e.prepare_load(5));
  EXPECT_EQ(backend->prepared.size(), 1u);
  ASSERT_TRUE(e.load_now(1));
  EXPECT_EQ(backend->calls.back(), backend->prepared.back());
  std::filesystem::remove_all(dir);
}

}  // namespace
