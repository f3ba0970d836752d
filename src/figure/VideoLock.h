#pragma once
// Items that a watched rewarded video opens for good. A locked item's button starts disabled and
// carries a lock overlay (a button bound to the studio's request handler) as one of its children;
// the opened state is the saved key "N" + the studio's suffix, where N is the item's icon name.
// Each studio keeps one pending overlay (its `pending_lock`), written by every request and read by the
// completion, so the last overlay pressed is the one a completion opens.
#include <functional>

#include "core/SavedKeys.h"
#include "platform/scene/object.h"

namespace VideoLock {

// Where the overlay sits under its item button: the first child in the makeup studio, the second in
// the dress-ups.
inline constexpr int kMakeupOverlay = 0;
inline constexpr int kDressupOverlay = 1;

// Scene start: every item button among `items`' children, in order, whose key reads exactly 1 has
// its overlay (child `overlay_child`) hidden and its button enabled. Others stay as built.
void restore(eng::Object* items, int overlay_child, SavedKeys::VideoLock lock);

// Scene start: every ad network that has no rewarded video ready starts loading one, so that the
// first press on an overlay finds one (the start-up's own request may come before the networks
// are set up). Only here: loading while a video is in front would drop that video's reward.
void preload();

// Request handler: `pending` becomes the control the player has just pressed (the overlay), and the
// facade is asked for a rewarded video at scene index 0. `on_watched` runs when that video was
// watched to its end, and only while `owner` (the studio's controller) lives; it reads `pending`
// itself, so a later request changes which item it opens.
void request(eng::Behaviour& owner, eng::Ref<eng::Object>& pending, std::function<void()> on_watched);

// Completion: the overlay's parent (the item button) is enabled, the overlay hidden and the key of
// the parent's icon saved as 1. An overlay that is gone (destroyed with its scene) or has no parent
// changes nothing; returns whether an item was opened.
bool open(eng::Object* overlay, SavedKeys::VideoLock lock);

// Whether the saved key of icon N reads exactly 1.
bool is_open(std::string_view icon, SavedKeys::VideoLock lock);

}  // namespace VideoLock
