/*
 * Keeps video-locked dress-up items open across visits by way of one preference per item icon. A
 * press on an overlay stores that overlay in the caller's pending reference and asks for a video;
 * the reward later climbs from the overlay to its parent item, unlocks it and writes 1. Restoring
 * looks for that same value, so both sides must build the key from the same icon and lock kind.
 */
#include "studio/DressupLocks.h"

#include "ads/VantorAds.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_button.h"

namespace DressupLocks {

namespace {
std::string icon_of(const eng::Object& item) {
  eng::Object* icon = item.child(0);
  auto* s = icon ? icon->get<eng::Sprite>() : nullptr;
  return s ? s->sprite_name() : std::string();
}

void unlock(eng::Object& item, eng::Object& overlay) {
  if (auto* b = item.get<eng::UIButton>()) b->interactable = true;
  overlay.set_active(false);
}
}  // namespace

void restore(const std::vector<eng::Object*>& panels, SavedKeys::VideoLock lock) {
  auto& prefs = eng::engine().prefs();
  for (eng::Object* panel : panels) {
    if (!panel) continue;
    for (auto& item : panel->children()) {
      eng::Object* overlay = item->child(kOverlayChild);
      if (!overlay) continue;
      if (prefs.get(SavedKeys::video_lock_key(icon_of(*item), lock)) == 1) unlock(*item, *overlay);
    }
  }
}

void request(eng::Ref<eng::Object>& pending, std::function<void()> completion) {
  pending = eng::engine().input().last_selected;
  VantorStudio::VantorAds::Instance()->ShowRewardedVideo(0, std::move(completion));
}

// An empty reference or an overlay without a parent returns before anything is unlocked or saved.
void open(eng::Ref<eng::Object>& pending, SavedKeys::VideoLock lock) {
  eng::Object* overlay = pending.get();
  eng::Object* item = overlay ? overlay->parent() : nullptr;
  if (!item) return;
  unlock(*item, *overlay);
  eng::engine().prefs().set(SavedKeys::video_lock_key(icon_of(*item), lock), 1);
}

}  // namespace DressupLocks
