/*
 * Sets up a GameDriver for GoogleTest and turns scenario outcomes into assertion results. Both
 * constructors go through driver_options, which fills in the manifests before the driver exists.
 * expect and run then act on that one driver, so its state carries over from call to call.
 */
#include "harness/game_harness.h"

#include <sstream>

#include "app/scenario.h"
#include "platform/render/sprite_manifest.h"

namespace salon {

namespace fs = std::filesystem;

namespace {
template <class Manifest>
Manifest load_built(const char* file) {
  // A missing file gives an empty manifest, which tests can detect and skip on.
  fs::path p = fs::path(SALON_BINARY_DIR) / "assets" / file;
  return fs::exists(p) ? Manifest::load(p) : Manifest{};
}

DriverOptions driver_options(GameHarness::Options o) {
  DriverOptions d;
  d.scenes_dir = std::move(o.scenes);
  // The driver owns its manifest, so without one from the caller it gets a copy of the shared
  // static.
  d.sprites = o.sprites ? std::move(o.sprites) : std::make_unique<eng::SpriteManifest>(GameHarness::built_sprites());
  d.sounds = std::make_unique<eng::SoundManifest>(GameHarness::built_sounds());
  d.seed = o.seed;
  return d;
}
}  // namespace

const eng::SpriteManifest& GameHarness::built_sprites() {
  // Loaded at the first call and kept for the whole process.
  static const eng::SpriteManifest m = load_built<eng::SpriteManifest>("sprites.json");
  return m;
}

const eng::SoundManifest& GameHarness::built_sounds() {
  static const eng::SoundManifest m = load_built<eng::SoundManifest>("sounds.json");
  return m;
}

GameHarness::GameHarness() : GameHarness(Options{}) {}
GameHarness::GameHarness(Options options) : GameDriver(driver_options(std::move(options))) {}

::testing::AssertionResult GameHarness::expect(std::string_view expectation) {
  try {
    if (auto failure = check_expectation(*this, expectation)) return ::testing::AssertionFailure() << *failure;
    return ::testing::AssertionSuccess();
  } catch (const ScenarioError& e) {
    // An expectation that cannot be parsed becomes a failed assertion showing its text, not an
    // exception out of the test.
    return ::testing::AssertionFailure() << "cannot read '" << expectation << "': " << e.what();
  }
}

::testing::AssertionResult GameHarness::run(std::string_view lines) {
  std::ostringstream out;
  ScenarioResult r = run_scenario_text(*this, lines, "lines", {}, out);
  if (r.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << out.str();
}

}  // namespace salon
