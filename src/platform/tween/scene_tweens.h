#pragma once
#include <string>
#include <vector>

#include "platform/scene/object.h"
#include "platform/tween/tween.h"

namespace eng {

// A tween authored in a scene file and addressed by id.
struct SceneTweenDef {
  std::string id;
  Ref<Object> target;
  TweenKind kind = TweenKind::Scale;
  TweenValue to{};
  bool has_from = false;
  TweenValue from{};
  double duration = 1, delay = 0;
  Ease ease = Ease::Default;
  int loops = 1;
  bool yoyo = false;
  bool autoplay = false;
  Ref<Object> complete_target;  // operation called on completion
  std::string complete_op;
};

// play(id) starts or resumes every tween with that id; pause(id) holds them where they are.
class SceneTweens {
 public:
  void add(SceneTweenDef def);
  void clear() { defs_.clear(); }
  // Returns how many tweens the id names (0: unknown id, logged once).
  int play(const std::string& id);
  int pause(const std::string& id);
  int restart(const std::string& id);
  bool playing(const std::string& id) const;
  bool known(const std::string& id) const;
  void start_autoplay();
  const std::vector<SceneTweenDef>& defs() const { return defs_; }

 private:
  struct Entry {
    SceneTweenDef def;
    int tween_id = 0;
  };
  int start(Entry& e);
  std::vector<SceneTweenDef> defs_;
  std::vector<Entry> entries_;
 public:
  std::vector<Entry>& entries() { return entries_; }
};

}  // namespace eng
