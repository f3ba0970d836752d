#pragma once
// Runs the shipped game: one engine with its backend, scene folder, saved keys, art and sound, the
// game state reset, log lines and saved-key writes reported as events, and the first scene booted.
// The desktop and the browser play through it; the automation driver (game_driver.h) scripts it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite_manifest.h"

namespace eng {
class Engine;
}

namespace salon {

// What the game could not do when asked: a scene that does not load, a folder that is missing, a
// window that was closed.
class GameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct GameOptions {
  std::unique_ptr<eng::Backend> backend;            // null: headless
  std::filesystem::path scenes_dir;                 // NN_name.json files, NN the build index
  std::optional<std::filesystem::path> prefs_dir;   // none: a store that lives in memory
  std::unique_ptr<eng::PrefStorage> prefs_storage;  // set: the saved keys live here (the browser's)
  std::unique_ptr<eng::SpriteManifest> sprites;     // null: none
  std::unique_ptr<eng::SoundManifest> sounds;       // null: none
  // The sprite manifest that was looked for and not found: boot refuses scenes that need sprites.
  std::optional<std::filesystem::path> missing_sprites;
  std::optional<std::uint64_t> seed;                // none: the random source is left as it is
  // Fixed step in microseconds as numerator / denominator (1'000'000 / 60 by default).
  eng::Micros step_num = 1'000'000, step_den = 60;
  bool real_time = false;  // take the backend's measured frame time (a window played by a person)
  // With no language chosen in the settings, speak the system's (a player's window, the browser);
  // otherwise English, so that automation reads the same on every machine.
  bool follow_system_language = false;
};

class GameRunner {
 public:
  // Where each frame's pointer samples come from: given the backend's own samples, fills `out`.
  using InputSource = std::function<void(std::vector<eng::PointerSample>& own, std::vector<eng::PointerSample>& out)>;

  explicit GameRunner(GameOptions options = {});
  ~GameRunner();
  GameRunner(const GameRunner&) = delete;
  GameRunner& operator=(const GameRunner&) = delete;

  eng::Engine& engine() const { return *engine_; }

  void set_scenes_dir(std::filesystem::path dir) { scenes_dir_ = std::move(dir); }
  const std::filesystem::path& scenes_dir() const { return scenes_dir_; }
  // Loads the scene with that build index and runs its first frame, so its start hooks have run.
  // Throws GameError with the reason when it cannot.
  void boot(int index = 0);
  // A plain start: the title scene, or, while the scene folder has none, the way the hub goes to
  // the spa (through the loading screen).
  void boot_default();
  bool booted() const { return booted_; }

  // One frame; throws GameError once the player has closed the window.
  void frame();
  // Frames until the window closes, or `count` frames when it is not negative.
  void run(int count = -1);
  bool closed() const;
  int scene() const;
  double step_seconds() const;
  eng::Micros step_num() const { return step_num_; }
  eng::Micros step_den() const { return step_den_; }

  // Replaces the backend's own pointer input (scripts own the pointer).
  void set_input_source(InputSource source);

 private:
  class WatchedBackend;
  WatchedBackend* backend_ = nullptr;  // owned by the engine
  std::unique_ptr<eng::Engine> engine_;
  std::filesystem::path scenes_dir_;
  std::optional<std::filesystem::path> missing_sprites_;
  eng::Micros step_num_, step_den_;
  bool follow_system_language_ = false;
  bool booted_ = false;
  int log_sink_ = 0;
};

}  // namespace salon
