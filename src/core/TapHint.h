#pragma once
// How a locked thing answers a tap: it shows how it opens. Pressing the object that carries this
// (a scene button or a UI button) makes `glow` flash up and fade (the hub's tile that opens the
// locked one) and `bounce` jump and settle (a locked item's video badge). Either may be empty.
// The press itself goes on as before; only this look is added. Used by every screen with locks.
#include "platform/base/math.h"
#include "platform/scene/object.h"
#include "platform/time/routine.h"

class Tap_Hint : public eng::Behaviour {
 public:
  eng::Ref<eng::Object> glow;
  eng::Ref<eng::Object> bounce;
  float bounce_scale = 1.35f;  // times its rest scale at the jump's top

  void start() override;
  void update() override;

 private:
  eng::Routine show();
  bool held_ = false;
  eng::Vec2 bounce_rest_{1, 1};
};
