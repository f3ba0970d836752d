#pragma once
// Keeps its object (the background music holder) alive across scene loads. A scene loaded again
// brings its own copy of the holder: the copy takes itself out at once, so exactly one holder, and
// one track, plays for the run.
#include "platform/scene/object.h"

class BgSoundScript : public eng::Behaviour {
 protected:
  void awake() override;
};
