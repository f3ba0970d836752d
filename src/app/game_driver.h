#pragma once
// Drives the real game the way a player would: saved keys and game state before boot, then
// pointer input through the backend's input path, frame by frame, and reads back what the
// scenes show. The scenario runner and the GoogleTest harness are both built on it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend/backend.h"
#include "platform/base/math.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite_manifest.h"

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace salon {

// What the driver was asked to do and could not: an address that matches nothing, input before
// boot, a scene that does not load.
class DriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DriverOptions {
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
  bool scripted = true;    // the driver owns the pointer: the backend's own pointer input is dropped
};

class GameDriver {
 public:
  explicit GameDriver(DriverOptions options = {});
  ~GameDriver();
  GameDriver(const GameDriver&) = delete;
  GameDriver& operator=(const GameDriver&) = delete;

  eng::Engine& engine() { return *engine_; }
  const eng::Engine& engine() const { return *engine_; }

  // Saved keys and game state; before boot they are what the game starts with.
  void pref(std::string_view key, int value);
  int pref(std::string_view key) const;
  void gm(std::string_view field, std::optional<std::string> value);
  std::optional<std::string> gm(std::string_view field) const;

  void set_scenes_dir(std::filesystem::path dir) { scenes_dir_ = std::move(dir); }
  const std::filesystem::path& scenes_dir() const { return scenes_dir_; }
  // Loads the scene with that build index and runs its first frame, so its start hooks have run.
  void boot(int index = 0);
  // A plain start: the title scene, or, while the scene folder has none, the way the hub goes to
  // the spa (through the loading screen).
  void boot_default();
  bool booted() const { return booted_; }

  // Time. A frame throws DriverError once the player has closed the window.
  void frame();
  void frames(int n);
  void wait(double seconds);
  bool closed() const;
  double step_seconds() const;

  // Pointer (the mouse). Targets are addresses or world points "x,y" (see docs/automation.md).
  void tap(std::string_view target);
  void press(std::string_view target);
  void move(std::string_view target);
  void release();
  void drag(std::string_view object, std::string_view target, std::optional<double> over = std::nullopt);
  void sweep(std::string_view object, std::string_view group, std::optional<double> over = std::nullopt);
  void pick(std::string_view icon);
  bool holding() const { return held_; }
  eng::Vec2 pointer() const { return pointer_; }  // canvas units

  // Addresses: NAME, A/B, A/#0, @Type.field, ~op.
  eng::Object* find(std::string_view address) const;  // null when nothing matches
  eng::Object& object(std::string_view address) const;  // throws DriverError

  // What the game shows.
  int scene() const;
  std::string scene_name() const;
  bool active(std::string_view address) const;
  bool visible(std::string_view address) const;
  bool enabled(std::string_view address) const;
  bool playing(std::string_view address) const;
  std::optional<std::string> sprite(std::string_view address) const;
  float alpha(std::string_view address) const;
  int order(std::string_view address) const;
  std::string text(std::string_view address) const;
  eng::Vec3 pos(std::string_view address) const;
  eng::Vec3 world(std::string_view address) const;
  eng::Vec2 scale(std::string_view address) const;
  std::vector<std::string> log_lines() const;
  const std::vector<std::string>& urls() const;

  // Saves what the screen shows (rendering backends only).
  void shot(const std::filesystem::path& file);
  // The whole state: scene, game state, saved keys and every object.
  nlohmann::json state() const;
  void dump(const std::filesystem::path& file) const;

  // Where a target is, in canvas units: a point, or an object's hit area centre, else its pivot.
  eng::Vec2 aim(std::string_view target) const;

  static constexpr double kDragSeconds = 0.5;  // drag without "over"
  static constexpr float kSweepSpeed = 800;    // canvas units a second for sweep without "over"

 private:
  class ScriptedBackend;
  void need_boot(const char* what) const;
  eng::Object* resolve(std::string_view address, std::string* why) const;
  void send(eng::PointerSample::Kind kind, eng::Vec2 at);
  void click(eng::Vec2 at);  // down, a frame, up, a frame
  void grab();
  // Moves the pointer through the points, one frame per step, `frames` steps in all.
  void glide(const std::vector<eng::Vec2>& points, int frames);
  int frames_for(double seconds) const;

  ScriptedBackend* backend_ = nullptr;  // owned by the engine
  std::unique_ptr<eng::Engine> engine_;
  std::filesystem::path scenes_dir_;
  std::optional<std::filesystem::path> missing_sprites_;
  eng::Micros step_num_, step_den_;
  bool booted_ = false;
  bool held_ = false;
  eng::Vec2 pointer_{};
  eng::Vec2 grab_offset_{};  // held object's pivot minus the pointer, canvas units
  int log_sink_ = 0;
};

// Reads a world point "x,y"; nullopt when the text is not one.
std::optional<eng::Vec2> parse_point(std::string_view text);

}  // namespace salon
