/*
 * Plays sounds by the names of the scene objects that carry them. Each cue goes through find, so a
 * missing object or audio source is skipped. The random cues pick their variant before playing,
 * and the laugh loop starts its next lap through its owner.
 */
#include "core/SoundCues.h"

#include "core/SceneLookup.h"

#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/base/random.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"

namespace SoundCues {

eng::AudioSource* find(std::string_view name) {
  eng::Object* o = SceneLookup::find(name);
  return o ? o->get<eng::AudioSource>() : nullptr;
}

void play(std::string_view name) {
  if (auto* a = find(name)) a->play();
}

void stop(std::string_view name) {
  if (auto* a = find(name)) a->stop();
}

bool is_playing(std::string_view name) {
  auto* a = find(name);
  return a && a->is_playing();
}

void play_unless_playing(std::string_view name) {
  if (auto* a = find(name); a && !a->is_playing()) a->play();
}

void play_a_take(std::string_view name) {
  eng::AudioSource* a = find(name);
  if (!a) return;
  const std::string base = a->clip_name();
  std::vector<std::string> takes = {base};
  // The numbers must run from 1 without a gap: for a clip Laugh_Sound with only 1 and 3 in the
  // manifest, the search stops at 2 and 3 is not picked.
  for (int n = 1; eng::engine().sounds().by_name(base + std::to_string(n)); ++n) takes.push_back(base + std::to_string(n));
  // The last take is dropped only when another is left, so the list is not empty when the index is
  // drawn.
  if (takes.size() > 1) std::erase(takes, a->take);
  a->take = takes[size_t(eng::random_int(0, int(takes.size()) - 1))];
  a->play();
}

void button_sound() { play("Button_Sound" + std::to_string(eng::random_int(1, kVariants))); }

void win_sound() { play("Win_Sound" + std::to_string(eng::random_int(1, kVariants))); }

std::vector<std::string> variant_names() {
  std::vector<std::string> out;
  for (const char* cue : {"Button_Sound", "Win_Sound"})
    for (int i = 1; i <= kVariants; ++i) out.push_back(cue + std::to_string(i));
  return out;
}

eng::Routine laugh_loop(eng::Behaviour& owner, std::string_view cue, double after_wait) {
  // The cue name may point into a caller's temporary: keep our own copy in the frame.
  std::string name(cue);
  co_await eng::wait(kLaughFirstWait);
  play_a_take(name);
  co_await eng::wait(after_wait);
  // A fresh routine rather than a loop, so each lap is its own owned routine.
  owner.start_routine(laugh_loop(owner, name, after_wait));
}

}  // namespace SoundCues
