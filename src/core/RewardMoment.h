#pragma once
// The moment a finished screen rewards the child: as "Next" starts to slide in (when and how the
// screen's own rule moves it), a short jingle plays, a few stars fly from `from` into "Next", and
// the girl winks (`wink`, a layer shown for a moment; optional). Nothing the screen counts or
// waits for changes; the moment only watches "Next" leave its resting place.
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/sprite.h"
#include "platform/scene/object.h"

class Reward_Moment : public eng::Behaviour {
 public:
  eng::Ref<eng::Object> next;
  eng::Ref<eng::Object> from;
  eng::Ref<eng::Object> wink;
  eng::SpriteRef star = nullptr;
  std::string jingle = "Reward_Jingle";
  int stars = 7;

  void start() override;
  void update() override;

 private:
  eng::Vec2 next_rest_{};
  eng::Vec2 from_at_{};
  std::vector<eng::Ref<eng::Object>> stars_;
  bool fired_ = false;
  float since_ = 0;
};
