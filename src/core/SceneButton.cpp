/*
 * Turns pointer input over a sprite into button presses. Start resolves the camera, hit area,
 * sound source and sprite indices that later steps rely on. While idle, update tests new touches
 * and the mouse against the hit area and starts a press routine, which follows that same pointer
 * frame by frame, changing sprite, sound and scale and firing events until release. The
 * button_down_ flag ties the two together: it keeps update from starting a second press, and
 * PressGuard clears it if the routine is destroyed early.
 */
#include "core/SceneButton.h"

#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/box_area.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

using eng::engine;

namespace {
constexpr float kHitDepth = 0.2f;
constexpr float kMaxRayDistance = 100'000'000.0f;
// Areas this much nearer than our own still count as level with it.
constexpr float kCoverSlack = 0.01f;
}  // namespace

// Puts a press that was cut short (object deactivated or destroyed mid-press) back to idle;
// otherwise the button would stay down and never take a press again.
struct SceneButton::PressGuard {
  SceneButton* button;
  bool finished = false;
  // Runs when the routine's frame is destroyed, whether it reached its end or was stopped at a
  // co_await; only the first case has set finished.
  ~PressGuard() {
    if (!finished) button->settle_after_cut();
  }
};

SceneButton::~SceneButton() {
  // Our routines touch our members; stop them while those still exist.
  stop_routines();
}

// Out of line: the header only declares BoxArea.
eng::BoxArea* SceneButton::hit_area() const { return hit_area_.get(); }

void SceneButton::start() {
  eng::Object& self = object();
  if (!view_camera) {
    // The nearest camera on this object or an ancestor wins; the main camera is the fallback.
    for (eng::Object* o = &self; o && !view_camera; o = o->parent()) view_camera = eng::Ref<eng::Camera>(o->get<eng::Camera>());
    if (!view_camera) view_camera = eng::Ref<eng::Camera>(engine().main_camera());
  }

  sprite_ = eng::Ref<eng::Sprite>(self.get<eng::Sprite>());
  // An area already on the object keeps its authored size. A new one takes the sprite's local
  // rectangle, or keeps its default width and height when there is no sprite to measure.
  if (!self.get<eng::BoxArea>()) {
    auto& area = self.add<eng::BoxArea>();
    if (sprite_ && sprite_->sprite) {
      eng::Rect r = sprite_->local_rect();
      eng::Vec2 c = r.centre();
      area.set_centre({c.x, c.y, 0});
      area.set_size({r.width(), r.height(), kHitDepth});
    } else {
      area.set_size({area.size().x, area.size().y, kHitDepth});
    }
  }
  hit_area_ = eng::Ref<eng::BoxArea>(self.get<eng::BoxArea>());

  bool has_sound = !down_sound.empty() || !up_sound.empty() || !pressed_sound.empty();
  if (has_sound && !self.get<eng::AudioSource>()) self.add<eng::AudioSource>().play_on_awake = false;

  down_sprite_id = sprite_id(down_sprite_name);
  up_sprite_id = sprite_id(up_sprite_name);
  pressed_sprite_id = sprite_id(pressed_sprite_name);
}

void SceneButton::update() {
  // The flag stays set through the pressed_wait pause, so new presses are ignored until that has
  // passed too.
  if (button_down_) return;
  eng::Input& in = engine().input();
  if (in.multi_touch()) {
    const auto& touches = in.touches();
    for (std::size_t i = 0; i < touches.size(); ++i) {
      if (touches[i].phase != eng::TouchPhase::Began || !hits(touches[i].pos, true)) continue;
      start_routine(press(touches[i].finger));
      return;
    }
  }
  // Finger -1 stands for the mouse; held_pointer reads any negative finger that way.
  if (in.mouse_went_down() && hits(in.mouse_pos(), true)) start_routine(press(-1));
}

bool SceneButton::hits(eng::Vec2 canvas, bool unblocked) const {
  eng::BoxArea* area = hit_area_.get();
  if (!area) return false;
  const eng::Camera* cam = view_camera.get();
  auto own = eng::Input::ray_area(*area, canvas, cam);
  if (!own || own->distance < 0 || own->distance > kMaxRayDistance) return false;
  // A held press asks without the cover test, so something appearing in front does not count as
  // the pointer leaving.
  if (!unblocked) return true;
  // The canvas is drawn over the world and takes presses first: a popup's button covers us.
  if (eng::Input::ui_at(canvas)) return false;
  auto all = eng::Input::ray_all(canvas, cam);
  // With our area at distance 10, a front area at 9.995 counts as level and we still take the
  // press; one at 9.98 covers us.
  return all.empty() || all.front().distance >= own->distance - kCoverSlack;
}

std::optional<eng::Vec2> SceneButton::held_pointer(int finger) const {
  const eng::Input& in = engine().input();
  if (finger < 0) return in.mouse_held() ? std::optional(in.mouse_pos()) : std::nullopt;
  const eng::Touch* t = in.touch(finger);
  // A cancelled touch ends the press like a lift; the inside/outside state of its last
  // position decides, as for any release.
  if (!t || t->phase == eng::TouchPhase::Ended || t->phase == eng::TouchPhase::Cancelled) return std::nullopt;
  return t->pos;
}

eng::Routine SceneButton::scale_to(float from, float to) {
  const eng::Micros span = eng::seconds_to_micros(scale_time);
  const eng::Micros t0 = engine().real_now();
  for (;;) {
    eng::Micros elapsed = engine().real_now() - t0;
    // A scale_time of 0 leaves the loop here on the first pass, before the division by span. With
    // 0.05 seconds, a change from 1 to 1.1 stands at 1.05 halfway through.
    if (elapsed >= span) break;
    float k = eng::lerp(from, to, static_cast<float>(elapsed) / static_cast<float>(span));
    object().set_local_scale(rest_scale_ * k);
    co_await eng::next_frame();
  }
  // Frames rarely land on the exact end time, so the final scale is set outright.
  object().set_local_scale(rest_scale_ * to);
}

eng::Routine SceneButton::press(int finger) {
  button_down_ = true;
  PressGuard guard{this};
  const bool scales = target_scale != 1.0f;
  // Taken before any scaling, because scale_to multiplies this value and settle_after_cut restores
  // it.
  rest_scale_ = object().local_scale();
  bool inside = true;

  if (scales) co_await scale_to(1, target_scale);
  cue(down_sound, down_sprite_id);
  // ActionDown is called once per press; sliding off and back on repeats the cue and down_events
  // but not this call.
  if (targetObject && !ActionDown.empty()) engine().call(targetObject.get(), ActionDown);
  fire(down_events, *this);

  for (;;) {
    co_await eng::next_frame();
    std::optional<eng::Vec2> at = held_pointer(finger);
    // The pointer is not checked during the opening scale change, so a tap shorter than that still
    // ends here with inside true and counts as a full press.
    if (!at) break;
    bool now_inside = hits(*at, false);
    if (inside && !now_inside) {
      if (scales) co_await scale_to(target_scale, 1);
      cue(up_sound, up_sprite_id);
      fire(up_events, *this);
      inside = false;
    } else if (!inside && now_inside) {
      if (scales) co_await scale_to(1, target_scale);
      cue(down_sound, down_sprite_id);
      fire(down_events, *this);
      inside = true;
    }
    // Fires once per frame while the pointer stays over the area, starting the frame after
    // down_events.
    if (inside) fire(auto_fire_events, *this);
  }

  // A release outside does nothing more: the slide-off branch already restored the scale, showed
  // the up sprite and fired up_events.
  if (inside) {
    if (scales) co_await scale_to(target_scale, 1);
    cue(pressed_sound, pressed_sprite_id);
    if (targetObject && !ActionUp.empty())
      engine().call(targetObject.get(), ActionUp, itemNumber != 0 ? std::optional(itemNumber) : std::nullopt);
    fire(up_events, *this);
    fire(pressed_events, *this);
    // ActionUp or an event may have deactivated this object, in which case the pause and the
    // sprite change are skipped.
    if (object().active_in_hierarchy()) {
      co_await eng::wait_realtime(pressed_wait);
      show_sprite(up_sprite_id);
    }
  }
  button_down_ = false;
  guard.finished = true;
}

void SceneButton::settle_after_cut() {
  // Cleared before the early return below, so the button can be pressed again whichever path is
  // taken.
  button_down_ = false;
  // Being freed: leave the object alone.
  if (!owner() || !owner()->in_world()) return;
  object().set_local_scale(rest_scale_);
  show_sprite(up_sprite_id);
}

void SceneButton::cue(const std::string& clip, int sprite_id) {
  play(clip);
  show_sprite(sprite_id);
}

void SceneButton::show_sprite(int id) {
  // An id of -1, from an empty or unknown name, leaves the current sprite showing.
  if (id < 0 || !sprite_) return;
  const auto& all = engine().sprites().sprites();
  if (static_cast<std::size_t>(id) < all.size()) sprite_->sprite = &all[static_cast<std::size_t>(id)];
}

void SceneButton::play(const std::string& clip) {
  if (clip.empty()) return;
  if (auto* source = object().get<eng::AudioSource>()) {
    source->clip = clip;
    source->play();
  }
}

void SceneButton::fire(const std::vector<Event>& events, SceneButton& b) {
  // A callback may add or remove callbacks.
  std::vector<Event> copy = events;
  for (auto& e : copy)
    if (e) e(b);
}

int SceneButton::sprite_id(const std::string& name) const {
  if (name.empty()) return -1;
  const eng::SpriteManifest& m = engine().sprites();
  const eng::SpriteDef* def = m.by_name(name);
  if (!def) {
    eng::log().write_once("sprite:" + name, "unknown sprite '" + name + "' on scene button '" + object().name + "'");
    return -1;
  }
  // Subtracting the start of the sprite array from the entry's address gives its index, which
  // relies on by_name returning a pointer into that same array.
  return static_cast<int>(def - m.sprites().data());
}

SALON_REGISTER(SceneButton) {
  t.field("targetObject", &SceneButton::targetObject)
      .field("ActionDown", &SceneButton::ActionDown)
      .field("ActionUp", &SceneButton::ActionUp)
      .field("itemNumber", &SceneButton::itemNumber)
      .field("camera", &SceneButton::view_camera)
      .field("down_sprite", &SceneButton::down_sprite_name)
      .field("up_sprite", &SceneButton::up_sprite_name)
      .field("pressed_sprite", &SceneButton::pressed_sprite_name)
      .field("down_sound", &SceneButton::down_sound)
      .field("up_sound", &SceneButton::up_sound)
      .field("pressed_sound", &SceneButton::pressed_sound)
      .field("target_scale", &SceneButton::target_scale)
      .field("scale_time", &SceneButton::scale_time)
      .field("pressed_wait", &SceneButton::pressed_wait);
}
