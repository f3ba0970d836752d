// The runner that plays the shipped game: its backend gets the art and sound files through the
// runner's wrapper, the window's close ends the run, and a script's input source replaces the
// backend's own pointer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/damaged_screen.h"
#include "app/game_runner.h"
#include "platform/log/events.h"
#include "platform/render/sprite.h"
#include "platform/ui/ui_button.h"
#include "platform/input/input.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"

namespace {

// Records what the engine hands it and closes after a set number of pumps.
class RecordingBackend : public eng::Backend {
 public:
  struct Seen {
    std::vector<eng::AssetFiles> files;
    std::vector<std::vector<int>> pages;
    int pumps = 0;
    int noted_inputs = 0;
  };
  RecordingBackend(Seen* seen, int close_after) : seen_(seen), close_after_(close_after) {}
  std::string name() const override { return "recording"; }
  bool pump(std::vector<eng::PointerSample>& out) override {
    ++seen_->pumps;
    out.push_back({eng::PointerSample::Kind::MouseMove, -1, {100, 50}});
    return close_after_ < 0 || seen_->pumps < close_after_;
  }
  void set_asset_files(const eng::AssetFiles& f) override { seen_->files.push_back(f); }
  void use_atlases(const std::vector<int>& pages) override { seen_->pages.push_back(pages); }
  void note_input() override { ++seen_->noted_inputs; }

 private:
  Seen* seen_;
  int close_after_;
};

salon::GameOptions options(RecordingBackend::Seen* seen, int close_after = -1) {
  salon::GameOptions o;
  o.backend = std::make_unique<RecordingBackend>(seen, close_after);
  o.scenes_dir = std::filesystem::path(SALON_SOURCE_DIR) / "tests/scenes/runner_commands";
  auto sprites = std::make_unique<eng::SpriteManifest>();
  sprites->add_atlas("atlas0.png");
  sprites->add_atlas("atlas1.png");
  o.sprites = std::move(sprites);
  auto sounds = std::make_unique<eng::SoundManifest>();
  sounds->add({"PopUp_Sound", "sound/popup.ogg", 0.4});
  o.sounds = std::move(sounds);
  return o;
}

TEST(GameRunner, TheBackendIsHandedTheManifestsFiles) {
  RecordingBackend::Seen seen;
  salon::GameRunner game(options(&seen));
  ASSERT_FALSE(seen.files.empty());
  const eng::AssetFiles& last = seen.files.back();
  EXPECT_EQ(last.atlases, (std::vector<std::string>{"atlas0.png", "atlas1.png"}));
  ASSERT_EQ(last.sounds.size(), 1u);
  EXPECT_EQ(last.sounds.at("PopUp_Sound"), "sound/popup.ogg");

  // A manifest set later reaches the backend too.
  auto more = std::make_unique<eng::SpriteManifest>();
  more->add_atlas("other.png");
  game.engine().set_sprites(std::move(more));
  EXPECT_EQ(seen.files.back().atlases, std::vector<std::string>{"other.png"});
  EXPECT_EQ(seen.files.back().sounds.size(), 1u);
}

// The wrapper once left this out, so the window never let go of a page: every page any scene drew
// stayed for the rest of the run.
TEST(GameRunner, TheBackendHearsWhichPagesEachSceneShows) {
  RecordingBackend::Seen seen;
  salon::GameOptions o = options(&seen);
  auto sprites = std::make_unique<eng::SpriteManifest>();
  sprites->add({"a", "a", 0, 0, 0, 10, 10, 0, 0, 10, 10});
  sprites->add({"b", "b", 1, 0, 0, 10, 10, 0, 0, 10, 10});
  o.sprites = std::move(sprites);
  salon::GameRunner game(std::move(o));
  const auto file = std::filesystem::temp_directory_path() / ("salon-runner-pages-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"name": "pages", "objects": [{"name": "B", "components": [{"type": "Sprite", "sprite": "b"}]}]})";
  ASSERT_TRUE(game.engine().load_file_now(file, 1));
  std::filesystem::remove(file);
  ASSERT_FALSE(seen.pages.empty());
  EXPECT_EQ(seen.pages.back(), std::vector<int>{1});
}

TEST(GameRunner, RunsTheAskedFramesOrUntilTheWindowCloses) {
  struct Case {
    int close_after;  // pumps until the window reports closed; -1 never
    int frames;       // asked of run(); -1 until closed
    int expected_frames;
    bool closed;
  };
  const Case cases[] = {
      {-1, 5, 5, false},
      {3, 10, 3, true},
      {4, -1, 4, true},
      {-1, 0, 0, false},
  };
  for (const Case& c : cases) {
    RecordingBackend::Seen seen;
    salon::GameRunner game(options(&seen, c.close_after));
    game.run(c.frames);
    EXPECT_EQ(game.engine().clock().frame(), c.expected_frames) << c.close_after << " / " << c.frames;
    EXPECT_EQ(game.closed(), c.closed) << c.close_after << " / " << c.frames;
    if (c.closed) {
      EXPECT_THROW(game.frame(), salon::GameError);
    }
  }
}

TEST(GameRunner, AnInputSourceDecidesWhichPointerSamplesReachTheGame) {
  RecordingBackend::Seen seen;
  salon::GameRunner game(options(&seen));
  game.frame();
  EXPECT_FLOAT_EQ(game.engine().input().mouse_pos().x, 100);  // the backend's own pointer
  game.set_input_source([](std::vector<eng::PointerSample>&, std::vector<eng::PointerSample>& out) {
    out.push_back({eng::PointerSample::Kind::MouseMove, -1, {-20, 30}});
  });
  game.frame();
  EXPECT_FLOAT_EQ(game.engine().input().mouse_pos().x, -20);
  EXPECT_FLOAT_EQ(game.engine().input().mouse_pos().y, 30);
}

// A window draws less often while nobody plays; a script's taps never pass through the window, so
// the runner tells the backend of them, or a scripted tour would be measured as a screen left alone.
TEST(GameRunner, TheBackendHearsOfInputItDidNotSee) {
  RecordingBackend::Seen seen;
  salon::GameRunner game(options(&seen));
  bool give = false;
  game.set_input_source([&give](std::vector<eng::PointerSample>&, std::vector<eng::PointerSample>& out) {
    if (give) out.push_back({eng::PointerSample::Kind::MouseDown, -1, {10, 10}});
  });
  game.frame();
  EXPECT_EQ(seen.noted_inputs, 0);  // the window's own motion is kept from the game, and no script spoke
  give = true;
  game.frame();
  EXPECT_EQ(seen.noted_inputs, 1);
}

TEST(GameRunner, BootSaysWhyItCannotStart) {
  RecordingBackend::Seen seen;
  salon::GameOptions o = options(&seen);
  o.scenes_dir = "/nonexistent/scenes";
  salon::GameRunner game(std::move(o));
  try {
    game.boot_default();
    FAIL() << "booted without scenes";
  } catch (const salon::GameError& e) {
    EXPECT_NE(std::string(e.what()).find("no scene folder at /nonexistent/scenes"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(game.booted());
}

// A scene that cannot be loaded during play leaves no stuck screen: the game says it is damaged.
TEST(GameRunner, ASceneThatFailsToLoadShowsTheDamagedScreen) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("salon-damaged-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::copy_file(fs::path(SALON_SOURCE_DIR) / "tests/scenes/runner_commands/00_commands.json", dir / "00_commands.json",
                fs::copy_options::overwrite_existing);
  std::ofstream(dir / "01_broken.json") << R"({"index": 1, "name": "broken", "objects": [{"na)";
  RecordingBackend::Seen seen;
  auto o = options(&seen);
  o.scenes_dir = dir;
  salon::GameRunner game(std::move(o));
  game.boot(0);
  game.engine().request_load(1);
  game.frame();
  EXPECT_EQ(game.scene(), 0);
  eng::Object* screen = game.engine().find_quiet(salon::kDamagedScreen);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->active_in_hierarchy());
  eng::Object* title = game.engine().find_path(std::string(salon::kDamagedScreen) + "/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->get<eng::TextLabel>()->text, salon::kDamagedTitle);
  EXPECT_NE(game.engine().find_path(std::string(salon::kDamagedScreen) + "/Cover")->get<eng::UIButton>(), nullptr);
  bool reported = false;
  for (const auto& e : eng::events().recorded()) reported |= e["type"] == "scene" && e["op"] == "failed" && e["index"] == 1;
  EXPECT_TRUE(reported);
  // Another failure keeps the one screen.
  game.engine().request_load(1);
  game.frame();
  int screens = 0;
  game.engine().walk_all([&](eng::Object& obj) { screens += obj.name == salon::kDamagedScreen; });
  EXPECT_EQ(screens, 1);
  fs::remove_all(dir);
}

}  // namespace
