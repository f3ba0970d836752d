// Escape on the desktop presses the shown screen's back button, else its home button, as a tap
// would; a screen with neither ignores it.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "app/game_runner.h"
#include "core/GameManager.h"
#include "harness/game_harness.h"
#include "platform/scene/engine.h"

namespace salon {
namespace {

class EscapeBackend : public eng::Backend {
 public:
  explicit EscapeBackend(bool* escape) : escape_(escape) {}
  std::string name() const override { return "escape"; }
  bool pump(std::vector<eng::PointerSample>&) override { return true; }
  bool take_back_press() override { return std::exchange(*escape_, false); }

 private:
  bool* escape_;
};

TEST(Escape, PressesTheScreensBackOrHomeButton) {
  struct Case {
    int scene;
    int then;  // the scene shown a second and a half after Escape
    const char* what;
  };
  const Case cases[] = {
      {6, 4, "the level map's back button: mode selection"},
      {14, 6, "the store's back button: the screen that opened it"},
      {4, 3, "mode selection's home button: home, through the loading screen"},
      {2, 2, "home has neither: nothing happens"},
  };
  for (const Case& c : cases) {
    bool escape = false;
    GameOptions o;
    o.backend = std::make_unique<EscapeBackend>(&escape);
    o.scenes_dir = std::filesystem::path(SALON_SOURCE_DIR) / "scenes";
    o.sprites = std::make_unique<eng::SpriteManifest>(GameHarness::built_sprites());
    GameRunner game(std::move(o));
    game.engine().prefs().set("accept", 1);
    *GameManager::Instance().field("current_scene") = "level_selection";  // who opened the store
    game.boot(c.scene);
    game.run(240);  // the buttons have slid in
    escape = true;
    game.run(90);
    EXPECT_EQ(game.scene(), c.then) << c.what;
  }
}

}  // namespace
}  // namespace salon
