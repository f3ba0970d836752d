#pragma once
// Swaps the frames of a named sprite one after another with a little shake, for bowls being
// stirred. Scenes bind its operations to buttons or events.
#include <string>
#include <vector>

#include "platform/scene/object.h"
#include "platform/scene/registry.h"

namespace eng {
class Sprite;
}

class BowlMixingAnimation : public eng::Behaviour {
 public:
  std::vector<eng::SpriteRef> animArray;
  std::string NameOfSprite;  // the object whose sprite is animated
  float waitInSeconds = 0.5f;
  int limit = 0;
  int counterOfLimit = 0;
  bool Flag = true;  // true while the animation may be started

  void start() override;
  void StartAnimation();
  void Animate();
  void ShakeLayer();
  void StopAnimation();
  void CompleteAnimation(const std::string& outObj, const std::string& inObj, float inObjPosX, float inObjPosY,
                         float moveDuration);

 private:
  eng::Routine repeat(int generation);
  eng::Routine shake();
  eng::Sprite* target() const;
  int generation_ = 0;  // a stop ends the repetition of its generation
};
