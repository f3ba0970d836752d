#pragma once
#include <deque>
#include <optional>

#include "platform/backend/backend.h"

namespace eng {

// No window, no sound device: input comes from a script, time from the fixed step.
class HeadlessBackend : public Backend {
 public:
  std::string name() const override { return "headless"; }
  bool pump(std::vector<PointerSample>& out) override {
    // One frame takes the samples queued for it; a null marker separates frames.
    while (!queue_.empty()) {
      auto s = queue_.front();
      queue_.pop_front();
      if (!s) break;
      out.push_back(*s);
    }
    return true;
  }
  // Queues a sample for the next frame.
  void push(PointerSample s) { queue_.push_back(s); }
  // Ends the samples of one frame; the next ones go to the frame after.
  void end_frame() { queue_.push_back(std::nullopt); }
  // The sound commands the game gave, for tests: the latest ones (at least kKeptSounds).
  static constexpr std::size_t kKeptSounds = 4096;
  std::vector<SoundCommand> sounds;
  void sound(const SoundCommand& c) override {
    if (sounds.size() >= 2 * kKeptSounds)
      sounds.erase(sounds.begin(), sounds.begin() + static_cast<std::ptrdiff_t>(kKeptSounds));
    sounds.push_back(c);
  }

 private:
  std::deque<std::optional<PointerSample>> queue_;
};

}  // namespace eng
