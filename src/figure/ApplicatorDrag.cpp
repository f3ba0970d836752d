#include "figure/ApplicatorDrag.h"

#include "core/SoundCues.h"
#include "platform/input/input.h"
#include "platform/physics/box_area.h"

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
  for (auto& piece : group->children()) piece->set_active(true);
  group->set_active(true);
}

void ApplicatorDrag::on_enable() { eng::engine().input().set_multi_touch(false); }

void ApplicatorDrag::picked_up() {
  SoundCues::play(kDownCue);
  if (const MakeupTool* a = MakeupTools::tool_named(object().name))
    if (auto* box = object().get<eng::BoxArea>()) {
      box->set_size(a->held_size);
      box->set_centre(a->held_centre);
    }
}

void ApplicatorDrag::released() {
  SoundCues::play(kUpCue);
  if (const MakeupTool* a = MakeupTools::tool_named(object().name))
    if (auto* box = object().get<eng::BoxArea>()) {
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
  if (ApplicatorCounters* c = counters()) c->*(a->counter) += 1;
}
