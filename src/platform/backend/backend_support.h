#pragma once
// Small rules that the desktop and browser backends share.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/base/link_text.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"

namespace eng {

// Links handed to the platform's opener: http and https only. Anything else (file:, javascript:,
// market:, an argument that starts with '-', control or invisible characters) is refused, with the
// reason the engine reports: the opener would act on it.
inline std::string link_refusal(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return "only http and https links are opened here";
  if (!plain_link_text(url)) return "it holds spaces, control or invisible characters";
  return {};
}

// Platform touch ids (large, reused by the system at will) as the small finger numbers the
// engine uses: the lowest number not held by another finger.
class FingerIds {
 public:
  // The finger's number; a new number on `began`, -1 for an unknown finger otherwise.
  int get(std::int64_t platform_id, bool began) {
    if (auto it = ids_.find(platform_id); it != ids_.end()) return it->second;
    if (!began) return -1;
    int id = 0;
    while (std::any_of(ids_.begin(), ids_.end(), [&](const auto& p) { return p.second == id; })) ++id;
    ids_[platform_id] = id;
    return id;
  }
  void release(std::int64_t platform_id) { ids_.erase(platform_id); }
  bool empty() const { return ids_.empty(); }

 private:
  std::map<std::int64_t, int> ids_;
};

// Platform touches as the engine's pointer samples. With the multi-touch switch on every finger
// is a touch with its finger number. With it off only the first finger counts, and it comes as the
// mouse, which is what scene buttons read then; other fingers are dropped. Each touch arrives in
// one form only, so that nothing is pressed twice, and keeps the form it went down with until it
// lifts, even when the switch flips meanwhile.
class TouchRouter {
 public:
  enum class Phase { Began, Moved, Ended, Cancelled };

  void route(std::int64_t platform_id, Phase phase, Vec2 canvas, bool multi_touch, std::vector<PointerSample>& out) {
    using K = PointerSample::Kind;
    if (phase == Phase::Began && !multi_touch) {
      if (mouse_ || !fingers_.empty()) return;  // not the first finger
      mouse_ = platform_id;
      out.push_back({K::MouseDown, -1, canvas});
      return;
    }
    if (mouse_ == platform_id) {
      if (phase == Phase::Began) return;  // already down
      if (phase == Phase::Moved) {
        out.push_back({K::MouseMove, -1, canvas});
        return;
      }
      mouse_.reset();
      // A cancelled touch lets go where nothing can be pressed: a cancel must not click.
      out.push_back({K::MouseUp, -1, phase == Phase::Cancelled ? kNowhere : canvas});
      return;
    }
    int id = fingers_.get(platform_id, phase == Phase::Began);
    if (id < 0) return;
    const K kind = phase == Phase::Began ? K::TouchBegan
                   : phase == Phase::Moved ? K::TouchMoved
                   : phase == Phase::Ended ? K::TouchEnded : K::TouchCancelled;
    out.push_back({kind, id, canvas});
    if (phase == Phase::Ended || phase == Phase::Cancelled) fingers_.release(platform_id);
  }

  // The same with the running game's switch (on while no game runs).
  void route(std::int64_t platform_id, Phase phase, Vec2 canvas, std::vector<PointerSample>& out) {
    Engine* e = Engine::current();
    route(platform_id, phase, canvas, !e || e->input().multi_touch(), out);
  }

  // Far outside the 1280 x 720 view, in canvas units.
  static constexpr Vec2 kNowhere{100000, 100000};

 private:
  FingerIds fingers_;
  std::optional<std::int64_t> mouse_;  // the platform touch that stands for the mouse
};

}  // namespace eng
