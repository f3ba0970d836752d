#pragma once
// Matches a sprite layer to the screen canvas once, when its object starts.
#include "platform/render/sprite.h"
#include "platform/scene/object.h"

class Native2DLayerScaler : public eng::Behaviour {
 public:
  eng::Ref<eng::Canvas> referenceCanvas;  // may be empty: then nothing happens
  static constexpr float kCanvasToLayer = 100;
  void start() override;
};
