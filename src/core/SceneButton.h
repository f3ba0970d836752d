#pragma once
// The game's pressable sprite: it watches the pointer itself and calls operations by name on a
// target object, `ActionDown` when pressed and `ActionUp` when released over it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/object.h"
#include "platform/time/routine.h"

namespace eng {
class BoxArea;
class Camera;
class Sprite;
}  // namespace eng

class SceneButton : public eng::Behaviour {
 public:
  using Event = std::function<void(SceneButton&)>;

  ~SceneButton() override;

  // Set by the scene; `ActionDown` may be re-pointed at run time (the next press uses it).
  eng::Ref<eng::Object> targetObject;
  std::string ActionDown;
  std::string ActionUp;
  int itemNumber = 0;  // passed with ActionUp unless 0

  eng::Ref<eng::Camera> view_camera;  // found at start when unset
  std::string down_sprite_name = "button_down";
  std::string up_sprite_name = "button_up";
  std::string pressed_sprite_name = "button_up";
  // Indices into the sprite manifest, resolved from the names at start; -1 leaves the sprite as is.
  int down_sprite_id = -1;
  int up_sprite_id = -1;
  int pressed_sprite_id = -1;
  // Clip names from the sound manifest; empty plays nothing.
  std::string down_sound, up_sound, pressed_sound;

  std::vector<Event> pressed_events, auto_fire_events, down_events, up_events;

  float target_scale = 1.1f;  // 1: no scaling
  float scale_time = 0.05f;   // seconds of real time per scale change
  float pressed_wait = 0.3f;  // seconds of real time the pressed sprite stays

  bool button_down() const { return button_down_; }
  eng::BoxArea* hit_area() const;

  void start() override;
  void update() override;

 private:
  struct PressGuard;

  eng::Routine press(int finger);
  eng::Routine scale_to(float from, float to);
  // True when the ray through the canvas point meets our hit area; with `unblocked`, also no
  // other area nearer to the camera.
  bool hits(eng::Vec2 canvas, bool unblocked) const;
  // Where the pressing pointer is, or nullopt once it has been released.
  std::optional<eng::Vec2> held_pointer(int finger) const;
  void cue(const std::string& clip, int sprite_id);
  void show_sprite(int id);
  void play(const std::string& clip);
  static void fire(const std::vector<Event>& events, SceneButton& b);
  int sprite_id(const std::string& name) const;
  void settle_after_cut();

  eng::Ref<eng::Sprite> sprite_;
  eng::Ref<eng::BoxArea> hit_area_;
  eng::Vec2 rest_scale_{1, 1};
  bool button_down_ = false;
};
