#include "figure/ApplicatorDrag.h"

#include "core/SoundCues.h"
#include "platform/input/input.h"
#include "platform/physics/box_area.h"

namespace {

// The tips are small, so only the lipstick's point or the brush head wipes; the rest boxes are
// what the player presses.
const Applicator kApplicators[] = {
    {"Lipstick", {0.08f, 0.08f, 0.2f}, {0, 0.8f, 0}, {0.43f, 1.76f, 0.2f}, "lipstick", &ApplicatorCounters::lips_count},
    {"Blushon", {0.05f, 0.05f, 0.2f}, {-0.21f, 0.25f, 0}, {0.62f, 0.69f, 0.2f}, "blushon",
     &ApplicatorCounters::blushon_count},
    {"EyeLash", {0.1f, 0.1f, 0.2f}, {-0.82f, -0.3f, 0}, {1.99f, 0.96f, 0.2f}, "eyelash",
     &ApplicatorCounters::eyelash_count},
};

}  // namespace

const Applicator* ApplicatorDrag::applicator_for(std::string_view tool) {
  for (const auto& a : kApplicators)
    if (a.tool == tool) return &a;
  return nullptr;
}

void ApplicatorDrag::set_rest_box(eng::Object& tool) {
  const Applicator* a = applicator_for(tool.name);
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
  SoundCues::play("Down_Sound");
  if (const Applicator* a = applicator_for(object().name))
    if (auto* box = object().get<eng::BoxArea>()) {
      box->set_size(a->held_size);
      box->set_centre(a->held_centre);
    }
}

void ApplicatorDrag::released() {
  SoundCues::play("Up_Sound");
  if (const Applicator* a = applicator_for(object().name))
    if (auto* box = object().get<eng::BoxArea>()) {
      box->set_centre({0, 0, 0});
      box->set_size(a->rest_size);
    }
}

void ApplicatorDrag::on_overlap_begin(eng::BoxArea&, eng::BoxArea& other) {
  // Whether or not the tool is held: a resting box over pieces wipes them too.
  if (removed_) return;
  const Applicator* a = applicator_for(object().name);
  eng::Object& piece = other.object();
  if (!a || piece.tag != a->tag) return;
  piece.set_active(false);
  if (ApplicatorCounters* c = counters()) c->*(a->counter) += 1;
}
