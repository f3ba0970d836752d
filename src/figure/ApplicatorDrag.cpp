/*
 * Lets a makeup tool wipe pieces off the face while it is dragged. The drag hooks resize the
 * tool's trigger box, small at the tip while held and large at rest, and overlaps with that box
 * hide and count the pieces. Separately, dragged() extends a short deadline whenever the tip moves
 * inside the rub zone, and update() turns that deadline into the rubbing sound and tip effect.
 */
#include "figure/ApplicatorDrag.h"

#include <cmath>
#include <string>

#include "core/SoundCues.h"
#include "platform/fx/particles.h"
#include "platform/input/input.h"
#include "platform/physics/box_area.h"

namespace {
// A still tip stops rubbing after this long; one quiet frame does not cut the sound.
constexpr double kRubHold = 0.15;
constexpr float kMoved = 0.002f;  // world units a drag step must move to count as rubbing

double now() { return eng::engine().clock().seconds(); }
}  // namespace

void ApplicatorDrag::set_rest_box(eng::Object& tool) {
  const MakeupTool* a = MakeupTools::tool_named(tool.name);
  if (!a) return;
  auto* box = tool.get<eng::BoxArea>();
  if (!box) box = &tool.add<eng::BoxArea>();
  box->set_trigger(true);
  box->set_centre({0, 0, 0});
  box->set_size(a->rest_size);
  box->set_enabled(true);
}

void ApplicatorDrag::disarm(eng::Object& tool, bool remove_area) {
  if (auto* d = tool.get<ApplicatorDrag>()) {
    // Set before the removal, so pointer, overlap and update calls that still arrive do nothing.
    d->removed_ = true;
    tool.remove_component(d);
  }
  if (auto* box = tool.get<eng::BoxArea>()) {
    if (remove_area) tool.remove_component(box);
    else box->set_enabled(false);
  }
}

void ApplicatorDrag::show_pieces(eng::Object* group) {
  if (!group) return;
  // Wiped pieces were switched off one by one, so switching on the group alone would not bring
  // them back.
  for (auto& piece : group->children()) piece->set_active(true);
  group->set_active(true);
}

void ApplicatorDrag::on_enable() { eng::engine().input().set_multi_touch(false); }

void ApplicatorDrag::on_disable() { set_rubbing(false); }

void ApplicatorDrag::set_rubbing(bool on) {
  // update() calls this every frame; acting on changes only keeps the sound and effect from being
  // started again each time.
  if (on == rubbing_) return;
  rubbing_ = on;
  const MakeupTool* a = MakeupTools::tool_named(object().name);
  if (!a) return;
  if (on) SoundCues::play_unless_playing(a->rub_sound);
  else SoundCues::stop(a->rub_sound);
  if (eng::Object* tip = object().child(object().name + std::string(kTipSuffix)))
    if (auto* fx = tip->get<eng::ParticleEffect>()) on ? fx->play() : fx->stop();
}

void ApplicatorDrag::update() {
  if (!removed_) set_rubbing(held_ && now() < rub_until_);
}

void ApplicatorDrag::dragged(eng::Vec2 p) {
  const MakeupTool* a = MakeupTools::tool_named(object().name);
  if (!a) return;
  eng::Vec2 scale = object().world_scale();
  // The held centre is in the tool's own units, hence the scale. A lipstick of scale 1 at (0,
  // -1.4) has its tip at (0, -0.6), inside its rub zone.
  eng::Vec2 tip{p.x + a->held_centre.x * scale.x, p.y + a->held_centre.y * scale.y};
  bool moved = std::abs(p.x - last_.x) + std::abs(p.y - last_.y) > kMoved;
  last_ = p;
  if (moved && SceneObjects::strictly_inside(a->rub_zone, tip)) rub_until_ = now() + kRubHold;
}

void ApplicatorDrag::picked_up() {
  held_ = true;
  // The first drag step is measured from here, not from where the last hold ended.
  last_ = {object().world_position().x, object().world_position().y};
  SoundCues::play(kDownCue);
  if (const MakeupTool* a = MakeupTools::tool_named(object().name))
    if (auto* box = object().get<eng::BoxArea>()) {
      box->set_size(a->held_size);
      box->set_centre(a->held_centre);
    }
}

void ApplicatorDrag::released() {
  held_ = false;
  set_rubbing(false);
  SoundCues::play(kUpCue);
  if (const MakeupTool* a = MakeupTools::tool_named(object().name))
    if (auto* box = object().get<eng::BoxArea>()) {
      // Drag has already put the tool back at its press position, so the box grows there and not
      // where the finger let go.
      box->set_centre({0, 0, 0});
      box->set_size(a->rest_size);
    }
}

void ApplicatorDrag::on_overlap_begin(eng::BoxArea&, eng::BoxArea& other) {
  // Whether or not the tool is held: a resting box over pieces wipes them too.
  if (removed_) return;
  const MakeupTool* a = MakeupTools::tool_named(object().name);
  eng::Object& piece = other.object();
  if (!a || piece.tag != a->tag) return;
  piece.set_active(false);
  // The member pointer from the tool's table picks the count, so one line serves lips, blush and
  // lashes. Without a controller the piece is still hidden, just not counted.
  if (ApplicatorCounters* c = counters()) c->*(a->counter) += 1;
}
