/*
 * Starts, holds and restarts the tweens authored in a scene, as a layer over the engine's
 * TweenSystem. Each entry keeps the id of the tween it last started, 0 before the first; play uses
 * it to choose between resuming a live tween and starting a new one from the definition. Several
 * entries may share an id, and calls by id act on all that match.
 */
#include "platform/tween/scene_tweens.h"

#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace eng {

void SceneTweens::add(SceneTweenDef def) {
  defs_.push_back(def);
  entries_.push_back({std::move(def), 0});
}

int SceneTweens::start(Entry& e) {
  Object* o = e.def.target.get();
  if (!o) return 0;
  Tween t;
  t.target = e.def.target;
  t.kind = e.def.kind;
  t.to = e.def.to;
  t.from = e.def.from;
  t.from_set = e.def.has_from;
  t.duration = seconds_to_micros(e.def.duration);
  t.delay = seconds_to_micros(e.def.delay);
  t.ease = e.def.ease;
  t.loops = e.def.loops;
  t.yoyo = e.def.yoyo;
  t.scene_id = e.def.id;
  if (!e.def.complete_op.empty()) {
    Ref<Object> target = e.def.complete_target;
    std::string op = e.def.complete_op;
    // Copies are captured because entries_ may move or change before the tween ends; the target is
    // looked up again then, as it may be gone.
    t.on_complete = [target, op] {
      if (Object* obj = target.get()) engine().call(obj, op);
    };
  }
  e.tween_id = engine().tweens().add(std::move(t));
  return 1;
}

int SceneTweens::play(const std::string& id) {
  int n = 0;
  for (auto& e : entries_) {
    if (e.def.id != id) continue;
    ++n;
    TweenSystem& tweens = engine().tweens();
    // A paused tween still counts as running, so this resumes it where it stopped; an ended one
    // begins again.
    if (tweens.running(e.tween_id)) tweens.set_paused(e.tween_id, false);
    else start(e);
  }
  if (n == 0) log().write_once("tween:" + id, "unknown scene tween '" + id + "' in scene " + engine().scene().name);
  return n;
}

int SceneTweens::pause(const std::string& id) {
  int n = 0;
  for (auto& e : entries_) {
    if (e.def.id != id) continue;
    ++n;
    engine().tweens().set_paused(e.tween_id, true);
  }
  if (n == 0) log().write_once("tween:" + id, "unknown scene tween '" + id + "' in scene " + engine().scene().name);
  return n;
}

int SceneTweens::restart(const std::string& id) {
  int n = 0;
  for (auto& e : entries_) {
    if (e.def.id != id) continue;
    ++n;
    engine().tweens().stop(e.tween_id);
    start(e);
  }
  return n;
}

bool SceneTweens::playing(const std::string& id) const {
  for (auto& e : entries_) {
    if (e.def.id != id) continue;
    const TweenSystem& tweens = engine().tweens();
    if (tweens.running(e.tween_id) && !tweens.paused(e.tween_id)) return true;
  }
  return false;
}

bool SceneTweens::known(const std::string& id) const {
  for (auto& e : entries_)
    if (e.def.id == id) return true;
  return false;
}

void SceneTweens::start_autoplay() {
  // An entry that has started before is left alone, even if its tween has ended.
  for (auto& e : entries_)
    if (e.def.autoplay && !e.tween_id) start(e);
}

}  // namespace eng
