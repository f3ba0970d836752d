#pragma once
// A sprite-sequence animation: each frame shows after `time` seconds. One forward run starts by
// itself when the behaviour first starts (for one that starts disabled, when first enabled).
#include <string>
#include <vector>

#include "platform/scene/object.h"
#include "platform/scene/registry.h"

class BlinkAnimation : public eng::Behaviour {
 public:
  std::vector<eng::SpriteRef> animArray;
  float time = 0.5f;
  bool loop = false;

  void start() override;
  // Another forward run, on this object.
  void statCardAnimation();
  // A backward run shown on the scene object called `name`.
  void repeatAnimation(const std::string& name);

  eng::Routine forward();
  eng::Routine backward(std::string name);
};
