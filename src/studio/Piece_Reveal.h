#pragma once
// A face layer that comes in as its pieces are wiped: the layer's alpha rises from `from_alpha`
// with every piece of `pieces` hidden, and is full once `needed` are gone or the group is put away
// (nothing left to wipe). Choosing a colour shows all pieces again, so the new colour comes in
// afresh. Only the layer's look changes; its sprite and whether it shows stay the controller's.
#include "platform/scene/object.h"
#include "platform/scene/registry.h"

class Piece_Reveal : public eng::Behaviour {
 public:
  eng::Ref<eng::Object> pieces;
  int needed = 1;
  float from_alpha = 0.2f;

  void update() override;
};
