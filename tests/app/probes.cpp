/*
 * Moves the owning object along with the pointer and records overlaps, hits and the selected
 * control, so a test can drive the board and then read plain fields. The registrations at the end
 * bind the counter's fields and operations to the names by which scene data can reach them.
 */
#include "app/probes.h"

#include "platform/input/input.h"
#include "platform/physics/box_area.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/registry.h"

namespace salon::test {

// Keeps the gap to the pointer so a drag causes no jump: object at -4,0 pressed at -3.5,0 gives
// -0.5,0, and dragging to 1,0 puts it at 0.5,0.
void ProbeDrag::on_pointer_down(const eng::PointerEvent& e) { offset = object().world_position().xy() - e.world; }
void ProbeDrag::on_pointer_drag(const eng::PointerEvent& e) { object().set_world_position(e.world + offset); }
void ProbeDrag::on_overlap_begin(eng::BoxArea&, eng::BoxArea& other) { touched.push_back(other.object().name); }

GameHarness::Options board() {
  auto m = std::make_unique<eng::SpriteManifest>();
  m->add_atlas("icons.png");
  for (const char* n : {"lips-2", "lips-3", "lips-4"}) {
    eng::SpriteDef d;
    d.id = std::string("icons/") + n;
    d.name = n;
    d.w = d.h = d.width = d.height = 80;
    m->add(d);
  }
  return {kBoardScenes, std::move(m)};
}

void ProbeCounter::item() {
  // With nothing selected the name becomes empty, replacing an earlier one.
  eng::Object* s = eng::engine().input().last_selected.get();
  selected = s ? s->name : "";
}

}  // namespace salon::test

using salon::test::ProbeCounter;
using salon::test::ProbeDrag;

SALON_REGISTER(ProbeDrag) {}
SALON_REGISTER(ProbeCounter) {
  t.field("tool", &ProbeCounter::tool)
      .field("pieces", &ProbeCounter::pieces)
      .op("hit", &ProbeCounter::hit)
      .op("table", &ProbeCounter::table)
      .op("item", &ProbeCounter::item);
}
