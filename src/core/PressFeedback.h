#pragma once
// Motion and sound where the finger is, for a UI button: while held it grows a little, and the
// press plays a button cue ("Button_Sound" + R unless `cue` names one). The button's own handler
// is untouched.
#include <string>

#include "platform/base/math.h"
#include "platform/scene/object.h"

class PressFeedback : public eng::Behaviour {
 public:
  std::string cue;           // empty: a random button cue
  float press_scale = 1.1f;  // times the rest scale while held
  float scale_time = 0.06f;

 protected:
  void update() override;

 private:
  bool held_ = false;
  eng::Vec2 rest_{1, 1};
};
