#pragma once
#include <optional>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/base/math.h"
#include "platform/scene/object.h"

namespace eng {

class Camera;
class BoxArea;
class UIButton;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int finger = 0;
  Vec2 pos;  // canvas units
  TouchPhase phase = TouchPhase::Began;
};

struct PointerEvent {
  int finger = -1;   // -1: mouse
  Vec2 canvas;       // canvas units
  Vec2 world;        // through the main camera
};

struct RayHit {
  BoxArea* area = nullptr;
  float distance = 0;
};

// Pointer state of the current frame, and delivery of presses to objects and UI buttons.
class Input {
 public:
  // Step 1: fold this frame's samples into the state.
  void sample(const std::vector<PointerSample>& samples);
  // Step 2: pointer-down/drag/up on objects, presses on UI buttons.
  void deliver();

  bool multi_touch() const { return multi_touch_; }
  void set_multi_touch(bool on) { multi_touch_ = on; }

  // Mouse.
  Vec2 mouse_pos() const { return mouse_pos_; }
  bool mouse_held() const { return mouse_held_; }
  bool mouse_went_down() const { return mouse_down_; }
  bool mouse_went_up() const { return mouse_up_; }
  // Touches of this frame (only the first finger while multi-touch is off).
  const std::vector<Touch>& touches() const { return touches_; }
  const Touch* touch(int finger) const;

  // World point under a canvas point, through the camera (main camera when null).
  static Vec2 canvas_to_world(Vec2 canvas, const Camera* cam = nullptr);
  static Vec2 world_to_canvas(Vec2 world, const Camera* cam = nullptr);
  // Box areas (hit and trigger) under the point, nearest first.
  static std::vector<RayHit> ray_all(Vec2 canvas, const Camera* cam = nullptr);
  static std::optional<RayHit> ray_area(const BoxArea& area, Vec2 canvas, const Camera* cam = nullptr);
  // Topmost interactable-or-not UI button under the canvas point.
  static UIButton* ui_at(Vec2 canvas);

  // Where a finger (-1 mouse) currently is.
  std::optional<Vec2> pointer_pos(int finger) const;
  Object* held_object(int finger) const;

  Ref<Object> last_selected;  // the UI control last pressed

 private:
  struct Held {
    int finger;
    Ref<Object> target;
    Ref<Object> ui;
  };
  void press(int finger, Vec2 pos);
  void release(int finger, Vec2 pos, bool cancelled);

  bool multi_touch_ = true;
  Vec2 mouse_pos_;
  bool mouse_held_ = false, mouse_down_ = false, mouse_up_ = false;
  std::vector<Touch> touches_;
  std::vector<Held> held_;
  std::vector<PointerSample> frame_samples_;
  std::vector<PointerSample> held_over_;  // for the next frame: a release that came with its press
  int primary_finger_ = -1;  // first touch while multi-touch is off
};

}  // namespace eng
