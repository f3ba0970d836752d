#include "core/BgSoundScript.h"

#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

void BgSoundScript::awake() {
  eng::Engine& e = eng::engine();
  eng::Object& self = object();
  for (const auto& kept : e.kept_roots()) {
    if (kept.get() == &self || kept->name != self.name || kept->destroy_pending()) continue;
    if (!kept->get<BgSoundScript>()) continue;
    // Out of play at once, so that lookups by name this frame find the kept holder, not the copy.
    self.set_active(false);
    e.destroy(&self);
    return;
  }
  e.keep_across_loads(&self);
}

SALON_REGISTER(BgSoundScript) {}
