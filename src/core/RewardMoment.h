#pragma once
// The moment a finished screen rewards the child: as "Next" starts to slide in (when and how the
// screen's own rule moves it), a short jingle plays, a few stars fly from `from` into "Next", and
// the girl winks (`wink`, a layer shown for a moment; optional), the dressed figure (`hop`;
// optional) gives two happy little jumps and lands where she stood, and for as long her layers
// `pose` show `pose_sprites` instead (one for one: her waving arm), and the layers `pose_own` their
// own sprite's `_wave` variant where the art has one (his jacket, its sleeve raised with his arm),
// then their own again. Nothing the screen counts or
// waits for changes; the moment only watches "Next" leave its resting place, and a figure moved by
// anything else meanwhile (a category's framing) is left to that and jumps no more.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/sprite.h"
#include "platform/scene/object.h"

class Reward_Moment : public eng::Behaviour {
 public:
  eng::Ref<eng::Object> next;
  eng::Ref<eng::Object> from;
  eng::Ref<eng::Object> wink;
  eng::Ref<eng::Object> hop;
  std::vector<eng::Ref<eng::Object>> pose;
  std::vector<eng::SpriteRef> pose_sprites;
  std::vector<eng::Ref<eng::Object>> pose_own;
  static constexpr std::string_view kPoseSuffix = "_wave";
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
  // The figure's own place before its jumps, and where the last frame put it.
  eng::Vec3 hop_from_{};
  eng::Vec3 hop_set_{};
  int hop_state_ = 0;  // 0 waiting, 1 jumping, 2 done
  void jump();
  // the pose layers' own sprites and what the pose shows on them, then pose_own's, while it shows
  std::vector<std::pair<eng::SpriteRef, eng::SpriteRef>> own_sprites_;
  bool posed_ = false;
  void strike_pose(bool on);
};
