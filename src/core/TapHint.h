#pragma once
// How a locked thing answers a tap: it shows how it opens. Pressing the object that carries this
// (a scene button or a UI button) makes `glow` flash up and fade (the hub's tile that opens the
// locked one) and `bounce` jump and settle (a locked item's video badge), `delay` seconds after the
// press (a popup the press brings first slides in), with `sound` played as it shows. Any may be
// empty; an object may carry several, one for each thing that shows the way. The press itself
// goes on as before; only this look and sound are added. Used by every screen with locks.
#include <string>

#include "platform/base/math.h"
#include "platform/scene/object.h"
#include "platform/time/routine.h"

class Tap_Hint : public eng::Behaviour {
 public:
  eng::Ref<eng::Object> glow;
  eng::Ref<eng::Object> bounce;
  float bounce_scale = 1.35f;  // times its rest scale at the jump's top
  float delay = 0;
  std::string sound;

  void start() override;
  void update() override;

 private:
  eng::Routine show();
  bool held_ = false;
  eng::Vec2 bounce_rest_{1, 1};
};
