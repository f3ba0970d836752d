#pragma once
// Drives the real game the way a player would: saved keys and game state before boot, then
// pointer input through the backend's input path, frame by frame, and reads back what the
// scenes show. The scenario runner and the GoogleTest harness are both built on it; the game
// itself runs in the GameRunner it holds.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_runner.h"
#include "platform/backend/backend.h"
#include "platform/base/math.h"

namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace salon {

// What the driver was asked to do and could not: an address that matches nothing, input before
// boot, a scene that does not load.
using DriverError = GameError;

struct DriverOptions : GameOptions {
  bool scripted = true;  // the driver owns the pointer: the backend's own pointer input is dropped
};

class GameDriver {
 public:
  explicit GameDriver(DriverOptions options = {});
  ~GameDriver();
  GameDriver(const GameDriver&) = delete;
  GameDriver& operator=(const GameDriver&) = delete;

  eng::Engine& engine() const { return runner_.engine(); }
  GameRunner& runner() { return runner_; }

  // Saved keys and game state; before boot they are what the game starts with.
  void pref(std::string_view key, int value);
  int pref(std::string_view key) const;
  void gm(std::string_view field, std::optional<std::string> value);
  std::optional<std::string> gm(std::string_view field) const;

  void set_scenes_dir(std::filesystem::path dir) { runner_.set_scenes_dir(std::move(dir)); }
  const std::filesystem::path& scenes_dir() const { return runner_.scenes_dir(); }
  // As GameRunner's.
  void boot(int index = 0) { runner_.boot(index); }
  void boot_default() { runner_.boot_default(); }
  bool booted() const { return runner_.booted(); }

  // Time. A frame throws DriverError once the player has closed the window.
  void frame();
  void frames(int n);
  void wait(double seconds);
  bool closed() const { return runner_.closed(); }
  double step_seconds() const { return runner_.step_seconds(); }

  // Pointer (the mouse). Targets are addresses or world points "x,y" (see docs/automation.md).
  void tap(std::string_view target);
  // A finger down and up in the same frame, as a quick tap on a slow phone arrives; one frame.
  void flick(std::string_view target);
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
  void need_boot(const char* what) const;
  eng::Object* resolve(std::string_view address, std::string* why) const;
  void send(eng::PointerSample::Kind kind, eng::Vec2 at);
  void click(eng::Vec2 at);  // down, a frame, up, a frame
  void grab();
  // Moves the pointer through the points, one frame per step, `frames` steps in all.
  void glide(const std::vector<eng::Vec2>& points, int frames);
  int frames_for(double seconds) const;

  GameRunner runner_;
  std::vector<eng::PointerSample> queued_;  // for the next frame
  bool held_ = false;
  eng::Vec2 pointer_{};
  eng::Vec2 grab_offset_{};  // held object's pivot minus the pointer, canvas units
};

// Reads a world point "x,y"; nullopt when the text is not one.
std::optional<eng::Vec2> parse_point(std::string_view text);

}  // namespace salon
