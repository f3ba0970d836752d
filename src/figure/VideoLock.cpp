/*
 * Keeps items locked until a rewarded video has been watched, with the opened state held in the
 * saved preferences. A press on a lock overlay reaches request, which stores that overlay in the
 * caller's pending reference and shows the video. The completion callback is where the caller
 * hands the overlay to open, which unlocks the item and writes the key that restore reads at the
 * next scene start.
 */
#include "figure/VideoLock.h"

#include "ads/VantorAds.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_button.h"
#include "figure/ItemIdentity.h"

namespace VideoLock {

namespace {
// Every rewarded video goes through placement 0.
constexpr int kRewardedScene = 0;

void enable_button(eng::Object& item) {
  if (auto* b = item.get<eng::UIButton>()) {
    b->set_enabled(true);
    b->interactable = true;
  }
}
}  // namespace

bool is_open(std::string_view icon, SavedKeys::VideoLock lock) {
  // Without an icon name the key would hold nothing that tells one item from another, so such an
  // item counts as locked.
  if (icon.empty()) return false;
  return eng::engine().prefs().get(SavedKeys::video_lock_key(icon, lock)) == 1;
}

void restore(eng::Object* items, int overlay_child, SavedKeys::VideoLock lock) {
  if (!items) return;
  for (auto& item : items->children()) {
    if (!is_open(ItemIdentity::icon_of(item.get()), lock)) continue;
    // An item that lacks this child still gets its button enabled below.
    if (eng::Object* overlay = item->child(static_cast<std::size_t>(overlay_child))) overlay->set_active(false);
    enable_button(*item);
  }
}

void preload() { VantorStudio::VantorAds::Instance()->LoadRewardedVideo(); }

void request(eng::Behaviour& owner, eng::Ref<eng::Object>& pending, std::function<void()> on_watched) {
  // Stored before the video is asked for, because the selection may have moved on by the time it
  // completes.
  pending = eng::engine().input().last_selected;
  eng::Ref<eng::Behaviour> alive(&owner);
  VantorStudio::VantorAds::Instance()->ShowRewardedVideo(
      kRewardedScene, VantorStudio::VantorAds::EarnedCompletion([alive, on_watched](bool earned) {
        // A skipped video opens nothing; a studio that is gone has nothing left to open.
        if (earned && alive && on_watched) on_watched();
      }));
}

bool open(eng::Object* overlay, SavedKeys::VideoLock lock) {
  if (!overlay) return false;
  eng::Object* item = overlay->parent();
  if (!item) return false;
  enable_button(*item);
  overlay->set_active(false);
  const std::string icon = ItemIdentity::icon_of(item);
  // The item is already open at this point, so the result is true, but with no key written restore
  // will leave it locked next time.
  if (icon.empty()) {
    eng::log().write("video lock: item '" + item->name + "' has no icon, so its key cannot be saved");
    return true;
  }
  eng::engine().prefs().set(SavedKeys::video_lock_key(icon, lock), 1);
  return true;
}

}  // namespace VideoLock
