#pragma once
// Video locks of the dress-up studios: the lock overlay is an item button's second child, and the
// key is the item's icon name followed by the studio's suffix.
#include <functional>
#include <vector>

#include "core/SavedKeys.h"
#include "platform/scene/object.h"

namespace DressupLocks {

inline constexpr std::size_t kOverlayChild = 1;

// Opens, panel by panel and item by item, every item whose key holds exactly 1.
void restore(const std::vector<eng::Object*>& panels, SavedKeys::VideoLock lock);
// Remembers the pressed overlay and asks the ad facade for a rewarded video.
void request(eng::Ref<eng::Object>& pending, std::function<void()> completion);
// The watched video's reward: the pending overlay's item opens for good.
void open(eng::Ref<eng::Object>& pending, SavedKeys::VideoLock lock);

}  // namespace DressupLocks
