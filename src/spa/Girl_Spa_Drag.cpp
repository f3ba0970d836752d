/*
 * Gives each spa tool its behaviour while it is picked up, dragged, released or touching a piece,
 * choosing the rule by the object's name. What differs between wipers, showers, slices and brows
 * sits in the tables at the top. released undoes what picked_up changed: box size, shower effects,
 * draw order and the paused tween. Wiping goes through on_overlap_begin, which grows the progress
 * bar and raises a counter on the shared Girl_Spa_Script; the remaining rules run from dragged, by
 * pointer position.
 */
#include "spa/Girl_Spa_Drag.h"

#include <optional>
#include <string_view>

#include "core/SceneObjects.h"
#include "core/SoundCues.h"
#include "platform/input/input.h"
#include "platform/physics/box_area.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/tween/tween.h"
#include "spa/BlinkAnimation.h"
#include "spa/Girl_Spa_Script.h"
#include "spa/SpaNames.h"

using eng::Vec2;
using eng::Vec3;
using namespace SpaNames;

namespace {

constexpr Vec3 kHeldSize{0.2f, 0.2f, 0.2f};

// The counted tools: a small box at a fixed spot while held, a large one at rest.
struct Wiper {
  std::string_view tool, tag;
  float fill_step;
  // A pointer to member, so that one overlap handler can raise a different count for each tool.
  int Girl_Spa_Script::*counter;
  bool deactivates;  // otherwise shows the piece's first child and switches its area off
  std::optional<Vec3> held_centre;  // none: the centre stays
  Vec3 rest_size;
  bool rest_centres;  // the rest box is centred on the pivot again
};

// A towel or mask step fills the bar exactly at its last piece; the soap steps stop at 0.99.
constexpr float kSoapStep = 0.0045f;
constexpr float kClothStep = 1.0f / Girl_Spa_Script::kClothPieces;
constexpr float kMaskStep = 1.0f / Girl_Spa_Script::kMaskPieces;

const Wiper kWipers[] = {
    {Soap, "soap", kSoapStep, &Girl_Spa_Script::soap_count, true, std::nullopt, {1.36f, 0.82f, 0.2f}, false},
    {Shower, "soap", kSoapStep, &Girl_Spa_Script::shower_count, false, Vec3{-0.57f, -0.16f, 0}, {1.06f, 2.32f, 0.2f}, true},
    {Towel, "cloth", kClothStep, &Girl_Spa_Script::towel_count, false, Vec3{-0.06f, 0.12f, 0}, {2.05f, 3.54f, 0.2f}, true},
    {Mask_Stick, "mask", kMaskStep, &Girl_Spa_Script::mask_count, true, Vec3{-0.36f, 1.2f, 0}, {1.13f, 2.82f, 0.2f}, true},
    {Shower2, "mask", kMaskStep, &Girl_Spa_Script::shower2_count, false, Vec3{-0.57f, -0.16f, 0}, {1.06f, 2.32f, 0.2f}, true},
    {Towel2, "cloth", kClothStep, &Girl_Spa_Script::towel2_count, false, Vec3{-0.06f, 0.12f, 0}, {2.05f, 3.54f, 0.2f}, true},
};

const Wiper* wiper_for(std::string_view tool) {
  for (const auto& w : kWipers)
    if (w.tool == tool) return &w;
  // Null means the tool does not wipe; callers then leave its box alone and ignore overlaps.
  return nullptr;
}

// While held, these rub only over the face (world coordinates, edges excluded).
struct SoundZone {
  std::string_view tool;
  eng::Rect zone;
  std::string_view sound;
};
const SoundZone kZones[] = {
    {Soap, {-1.51f, -1.17f, 1.54f, 2.78f}, Soap_Sound},
    {Towel, {-1.6f, -1.14f, 1.61f, 2.89f}, Towel_Sound},
    {Mask_Stick, {-1.25f, -1.1f, 1.57f, 2.5f}, Mask_Sound},
    {Towel2, {-1.6f, -1.14f, 1.61f, 2.89f}, Towel_Sound2},
};

struct ShowerJets {
  std::string_view tool, jet1, jet2, sound;
};
const ShowerJets kShowers[] = {
    {Shower, Shower_Particle1, Shower_Particle2, Shower_Sound},
    {Shower2, Shower2_Particle1, Shower2_Particle2, Shower_Sound2},
};

// A plate slice is laid on its eye; an eye slice goes back onto the plate.
struct Slice {
  std::string_view plate_slice, eye_slice, tween;
  Vec2 place_on_plate;
  bool Girl_Spa_Script::*back_flag;
};
const Slice kSlices[] = {
    {Cucumber1_Plate, Cucumber1, cucumber1_anim, {-0.171f, 0.237f}, &Girl_Spa_Script::slice1_on_plate},
    {Cucumber2_Plate, Cucumber2, cucumber2_anim, {0.137f, 0.227f}, &Girl_Spa_Script::slice2_on_plate},
};
constexpr int kSliceHeldOrder = 41;
constexpr int kSliceOnEyeOrder = 11;

struct Brow {
  std::string_view rect, hairs, effect;
  bool Girl_Spa_Drag::*flag;
};
const Brow kBrows[] = {
    {Eye_Brow1_Clean_Rect, Eye_Brow1_Clean, Eye_Brow1_Particle, &Girl_Spa_Drag::e1},
    {Eye_Brow2_Clean_Rect, Eye_Brow2_Clean, Eye_Brow2_Particle, &Girl_Spa_Drag::e2},
};
// The brow hairs fade by game time, so a brow takes as long at 30 frames a second as at 144: the
// rate is 0.007 a step at 60 frames a second (a brow in 143 steps, 2.4 s of cutting).
constexpr float kBrowFadePerSecond = 0.007f * 60;
constexpr float kPimpleFade = 0.05f;   // 20 steps from alpha 1

}  // namespace

// Multi-touch is an input-wide setting: enabling a tool switches it off, and nothing in this class
// turns it on again.
void Girl_Spa_Drag::on_enable() { eng::engine().input().set_multi_touch(false); }

Girl_Spa_Script* Girl_Spa_Drag::controller() {
  // The scene is searched only while the cached reference is empty. The search may find nothing,
  // so callers test the result for null.
  if (!controller_) controller_ = eng::Ref<Girl_Spa_Script>(eng::engine().find_component<Girl_Spa_Script>());
  return controller_.get();
}

eng::Object* Girl_Spa_Drag::fill() {
  // The part that grows is the first child of the bar, cached in the same way as the controller.
  if (!fill_)
    if (eng::Object* bar = SceneObjects::object(Bar)) fill_ = eng::Ref<eng::Object>(bar->child(0));
  return fill_.get();
}

void Girl_Spa_Drag::grow_fill(float step) {
  eng::Object* f = fill();
  if (!f) return;
  float x = f->local_scale().x;
  // The horizontal scale is the progress. It is tested before the step is added, so growth ends at
  // the first value of 1 or more.
  if (x < 1) f->set_local_scale({x + step, 1});
}

void Girl_Spa_Drag::remove_self() {
  // From here on on_overlap_begin ignores contacts, so a tool that has done its work wipes nothing
  // more.
  removed_ = true;
  object().remove_component(this);
  if (auto* b = object().get<eng::BoxArea>()) object().remove_component(b);
}

// ---- pick-up ----------------------------------------------------------------------------------------

void Girl_Spa_Drag::picked_up() {
  eng::Object& tool = object();
  SoundCues::play(Down_Sound);
  const std::string& name = tool.name;
  if (const Wiper* w = wiper_for(name))
    if (auto* b = tool.get<eng::BoxArea>()) {
      // With the small box only the pieces right under the held spot are wiped, not everything the
      // tool's picture covers. released puts the rest size back.
      b->set_size(kHeldSize);
      if (w->held_centre) b->set_centre(*w->held_centre);
    }
  for (const auto& s : kShowers)
    if (name == s.tool) {
      SceneObjects::play_effect(s.jet1);
      SceneObjects::play_effect(s.jet2);
      SoundCues::play(s.sound);
    }
  for (const auto& s : kSlices) {
    // The slice on the eye appears while its plate slice is held, as the place to bring it to.
    // released hides it again if the plate slice never got there.
    if (name == s.plate_slice) SceneObjects::show_sprite(s.eye_slice, true);
    if (name == s.eye_slice) {
      SceneObjects::set_order(s.eye_slice, kSliceHeldOrder);
      // The tween would otherwise go on working on the slice while the player holds it; the scale
      // is then set to 1 in case the tween left it at another value.
      SceneObjects::pause_tween(s.tween);
      tool.set_local_scale({1, 1});
    }
  }
}

// ---- drag step ----------------------------------------------------------------------------------------

void Girl_Spa_Drag::dragged(Vec2 p) {
  eng::Object& tool = object();
  const std::string& name = tool.name;

  for (const auto& z : kZones)
    if (name == z.tool) {
      // This runs at every drag step, so the sound is started only when it is not already playing.
      // Soap held at x 1.54 is on the edge, counts as outside and falls silent.
      if (SceneObjects::strictly_inside(z.zone, p)) SoundCues::play_unless_playing(z.sound);
      else SoundCues::stop(z.sound);
    }
  if (name == Cutter) cutter_rule(p);
  if (name == Pimple_Tool) pimple_tool_rule(p);
  if (name == Pimple_Cleaner) pimple_cleaner_rule(p);

  for (const auto& s : kSlices) {
    if (name == s.plate_slice && SceneObjects::inside_bounds_of(s.eye_slice, p)) {
      remove_self();
      tool.set_active(false);
      // The plate slice is gone by now, and the eye slice takes its place at full opacity.
      if (auto* eye = SceneObjects::sprite(s.eye_slice)) eye->color = {1, 1, 1, 1};
      return;
    }
    if (name == s.eye_slice && SceneObjects::inside_bounds_of(Cucumber_Plate, p)) {
      eng::Object* plate = SceneObjects::object(Cucumber_Plate);
      eng::Object* parent = tool.parent();
      if (!plate || !parent) return;
      remove_self();
      // Onto the plate, so that it leaves with it.
      Vec3 world = tool.world_position();
      plate->add_child(parent->detach_child(&tool));
      // The local position is now measured from the plate. Restoring the saved world position
      // first makes the 0.3 s move start where the drag had the slice, with no jump.
      tool.set_world_position(world);
      eng::engine().tweens().move_local(tool, s.place_on_plate, 0.3);
      if (auto* c = controller()) c->*s.back_flag = true;
      return;
    }
  }
  if (name == Steamer && SceneObjects::inside_bounds_of(Steamer_Rect, p)) {
    // Removing the drag makes this a single event: the controller hears of the steamer once, not
    // at every step inside the rectangle.
    remove_self();
    if (auto* c = controller()) c->steamer_drag();
  }
}

void Girl_Spa_Drag::cutter_rule(Vec2 p) {
  Girl_Spa_Script* c = controller();
  for (const auto& brow : kBrows) {
    bool& flag = this->*brow.flag;
    if (SceneObjects::inside_bounds_of(brow.rect, p)) {
      auto* hairs = SceneObjects::sprite(brow.hairs);
      // Zero still passes, so the last step takes alpha just below 0; from then on the other
      // branch stops the effect. At 30 frames a second a step is 0.014, at 60 it is 0.007.
      if (hairs && hairs->alpha() >= 0) {
        hairs->color = {1, 1, 1, hairs->alpha() - kBrowFadePerSecond * eng::engine().clock().dt_seconds()};
        // The flag stays true while the pointer is over this brow, so the cutting animation and
        // the effect start on entry and not at every step. Leaving the brow clears it, and coming
        // back starts them again.
        if (!flag) {
          flag = true;
          if (c) {
            c->cutter_off_brows = false;
            c->cutter_anim_start();
          }
          SceneObjects::play_effect(brow.effect);
        }
      } else {
        SceneObjects::stop_effect(brow.effect);
      }
    } else {
      if (c) c->cutter_off_brows = true;
      if (auto* own = object().get<eng::Sprite>())
        if (const eng::SpriteDef* open = eng::engine().sprites().by_name(cutter_open)) own->sprite = open;
      SceneObjects::stop_effect(brow.effect);
      flag = false;
    }
  }
}

void Girl_Spa_Drag::pimple_tool_rule(Vec2 p) {
  for (const Pimple& pimple : kPimples) {
    if (!SceneObjects::inside_bounds_of(pimple.rect, p)) continue;
    // Enabling is all that is needed: a BlinkAnimation that starts disabled plays its forward run
    // when it is first enabled.
    if (eng::Object* o = SceneObjects::object(pimple.pimple))
      if (auto* anim = o->get<BlinkAnimation>()) anim->set_enabled(true);
    SoundCues::play_unless_playing(Pimple_Sound);
  }
}

void Girl_Spa_Drag::pimple_cleaner_rule(Vec2 p) {
  for (const Pimple& pimple : kPimples) {
    if (!SceneObjects::inside_bounds_of(pimple.rect, p)) continue;
    auto* s = SceneObjects::sprite(pimple.pimple);
    // The fade goes by drag steps, not by time as the brows' does: ten steps inside the rectangle
    // take alpha from 1 to about 0.5. Clean_Spot reads this alpha to bring in its shine.
    if (s && s->alpha() > 0) s->color = {1, 1, 1, s->alpha() - kPimpleFade};
  }
}

// ---- release --------------------------------------------------------------------------------------------

void Girl_Spa_Drag::released() {
  eng::Object& tool = object();
  SoundCues::play(Up_Sound);
  const std::string& name = tool.name;
  if (const Wiper* w = wiper_for(name))
    if (auto* b = tool.get<eng::BoxArea>()) {
      // The soap's centre was not moved at pick-up, so its row leaves the centre alone here too.
      if (w->rest_centres) b->set_centre({0, 0, 0});
      b->set_size(w->rest_size);
    }
  for (const auto& s : kShowers)
    if (name == s.tool) {
      SceneObjects::stop_effect(s.jet1);
      SceneObjects::stop_effect(s.jet2);
      SoundCues::stop(s.sound);
    }
  for (const auto& s : kSlices) {
    if (name == s.plate_slice) SceneObjects::show_sprite(s.eye_slice, false);
    if (name == s.eye_slice) {
      // Back to the order for lying on the eye, and the tween paused at pick-up runs again.
      SceneObjects::set_order(s.eye_slice, kSliceOnEyeOrder);
      SceneObjects::play_tween(s.tween);
    }
  }
  // pimple_tool_rule only starts this sound; leaving a pimple does not end it, so the release
  // does.
  if (name == Pimple_Tool) SoundCues::stop(Pimple_Sound);
}

// ---- wipe -----------------------------------------------------------------------------------------------

void Girl_Spa_Drag::on_overlap_begin(eng::BoxArea&, eng::BoxArea& other) {
  if (removed_) return;
  const Wiper* w = wiper_for(object().name);
  eng::Object& piece = other.object();
  // The tag decides which pieces a tool may wipe. Soap and shower share one tag, so they work on
  // the same kind of piece, each with its own counter.
  if (!w || piece.tag != w->tag) return;
  grow_fill(w->fill_step);
  if (auto* c = controller()) c->*(w->counter) += 1;
  if (w->deactivates) {
    piece.set_active(false);
  } else {
    if (eng::Object* first = piece.child(0)) first->set_active(true);
    // The piece stays active to show its first child, so its area is switched off instead;
    // otherwise a second pass over it would be counted again.
    other.set_enabled(false);
  }
}

// ---- Down_Effect ----------------------------------------------------------------------------------------

void Down_Effect::on_enable() { eng::engine().input().set_multi_touch(false); }

void Down_Effect::on_pointer_down(const eng::PointerEvent& ev) {
  // Keeps the distance between the object and the point where it was grabbed: an object at (1, 2)
  // pressed at (0.8, 1.5) stores (0.2, 0.5).
  offset = object().world_position() - Vec3{ev.world.x, ev.world.y, screenPoint.z};
  Drag::raise(ActionDownEvent);
  SceneObjects::play_effect(Shower_Particle1);
  SceneObjects::play_effect(Shower_Particle2);
}

void Down_Effect::on_pointer_up(const eng::PointerEvent&) {
  Drag::raise(ActionUpEvent);
  // Ends the jets started by on_pointer_down, which would otherwise be left running after the
  // release.
  SceneObjects::stop_effect(Shower_Particle1);
  SceneObjects::stop_effect(Shower_Particle2);
}

SALON_REGISTER(Girl_Spa_Drag) { t.field("e1", &Girl_Spa_Drag::e1).field("e2", &Girl_Spa_Drag::e2); }
SALON_REGISTER(Down_Effect) {}
