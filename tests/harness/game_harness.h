#pragma once
// The game under GoogleTest, with the scenario language's operations:
//
//   GameHarness h;
//   h.pref("spa_done", 1);
//   h.boot(7);
//   h.tap("Soap_Table");
//   h.wait(0.5);
//   EXPECT_TRUE(h.expect("sprite Face == \"pimple5\""));
//   EXPECT_EQ(h.alpha("Mask"), 0);
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "app/game_driver.h"

namespace salon {

class GameHarness : public GameDriver {
 public:
  struct Options {
    std::filesystem::path scenes = std::filesystem::path(SALON_SOURCE_DIR) / "scenes";
    std::unique_ptr<eng::SpriteManifest> sprites;  // null: the built manifest, when it is built
    std::uint64_t seed = 1;
  };

  // The repository's scenes, the built art and sounds when present, saved keys in memory, seed 1.
  GameHarness();
  explicit GameHarness(Options options);

  // One expectation as after "expect" in a scenario: "alpha Soap <= 0", "pos Tool == 1,2 0.01".
  ::testing::AssertionResult expect(std::string_view expectation);
  // Scenario lines ("tap Soap_Table\nwait 1"); fails with the runner's message.
  ::testing::AssertionResult run(std::string_view lines);

  // The manifests of the build (empty when the assets are not built), read once.
  static const eng::SpriteManifest& built_sprites();
  static const eng::SoundManifest& built_sounds();
};

}  // namespace salon
