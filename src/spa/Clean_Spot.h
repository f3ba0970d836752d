#pragma once
// Fresh skin where the cotton bud cleans a mark. On a child of a pimple: while the pimple, popped
// (its sprite `popped`), is faded by the cleaner, this shine comes in as the mark goes; once the
// mark is gone it stays a moment and fades. Only looks change: the pimple's own alpha and sprite,
// which the treatment tests, are the cleaner's.
#include <string>

#include "platform/scene/object.h"

class Clean_Spot : public eng::Behaviour {
 public:
  std::string popped = "pimple5";
  float linger = 0.4f, fade = 0.8f;  // seconds

  void update() override;

 private:
  float since_clean_ = -1;
};
