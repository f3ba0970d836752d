#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/time/clock.h"

namespace eng {

struct DrawList;

// Pointer positions are in canvas units: (0,0) at the centre of the 1280 x 720 design view, y up.
struct PointerSample {
  enum class Kind { MouseDown, MouseUp, MouseMove, TouchBegan, TouchMoved, TouchEnded, TouchCancelled };
  Kind kind;
  int finger = -1;  // -1 for the mouse
  Vec2 pos;
};

struct SoundCommand {
  enum class Op { Play, Stop, Pause, Resume, Volume };  // Volume: a sounding channel's new volume
  Op op;
  int channel;        // one per audio source
  std::string name;   // the sound's name in the sound manifest
  bool loop = false;
  float volume = 1;
};

// The files a backend draws and plays, named relative to its asset folder. The engine hands them
// over whenever its backend, sprite manifest or sound manifest is set, so a backend never has to
// look for them.
struct AssetFiles {
  std::vector<std::string> atlases;                        // by atlas index
  std::vector<std::pair<int, int>> atlas_extents;           // by atlas index: how far its sprites reach
  std::map<std::string, std::string, std::less<>> sounds;  // sound name -> file
};

// What a backend provides. The engine runs the same frames over any of them.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string name() const = 0;
  // Collects this frame's input. Returns false when the player closed the game.
  virtual bool pump(std::vector<PointerSample>& out) = 0;
  // Fixed-step backends return 0; real-time ones the time since the last frame.
  virtual Micros measured_frame_time() { return 0; }
  virtual bool draws() const { return false; }
  virtual void present(const DrawList&) {}
  virtual void sound(const SoundCommand&) {}
  virtual void set_asset_files(const AssetFiles&) {}
  // After a scene load: the atlas pages (indices into AssetFiles::atlases) that the objects in play
  // show. A drawing backend readies these and lets go of what the last scene held (the other pages,
  // sounds no longer sounding); a page drawn later all the same is loaded when it is first drawn.
  virtual void use_atlases(const std::vector<int>&) {}
  // Before a scene loads: the pages it will show (Engine::prepare_load), and its picture as its
  // file places it (how large each page is drawn). A drawing backend decodes and uploads them a
  // little each frame while the scene before plays on, keeping them until the load's use_atlases,
  // which keeps those it names.
  virtual void prepare_atlases(const std::vector<int>& /*pages*/, const DrawList& /*picture*/) {}
  // Saves what the screen shows; false with a reason when it cannot.
  virtual bool screenshot(const std::filesystem::path&, std::string* error) {
    if (error) *error = "the " + name() + " backend does not render";
    return false;
  }
  // Hands a link to the platform's opener (headless records it only): empty when it went, else why
  // not, which the engine reports.
  virtual std::string open_link(const std::string&) { return {}; }
  // The player asked to go back (Escape on the desktop), once per ask; the game presses the
  // screen's back or home button.
  virtual bool take_back_press() { return false; }
  // Pixel size of the drawable area.
  virtual Vec2 screen_size() const { return {1280, 720}; }
  // True while the screen is taller than it is wide (wants_landscape): the game is a thin strip
  // there, so the engine shows the turn-your-device picture instead and, where time follows the
  // real clock, stands still until the screen is landscape again.
  virtual bool held() const { return false; }
  // Called when the player puts the game away (its window loses focus, is hidden or minimised),
  // after which it may stand still or be ended unseen: the engine saves then.
  virtual void set_put_away_hook(std::function<void()> hook) { put_away_ = std::move(hook); }
  // Input the backend did not see itself (a script's taps) reached the game: the screen is being
  // played, as after the player's own touch.
  virtual void note_input() {}

 protected:
  void put_away() {
    if (put_away_) put_away_();
  }

 private:
  std::function<void()> put_away_;
};

}  // namespace eng
