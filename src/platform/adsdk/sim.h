#pragma once
// What every simulated ad network shares: event delivery on the main loop after a game-time
// delay, a journal of SDK calls that tests and scenarios read, and the full-screen ad card.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/adsdk/profile.h"
#include "platform/base/math.h"

namespace eng::adsdk {

// A listener object's life: events for a listener that is gone are dropped.
class Lifeline {
 public:
  Lifeline() = default;
  Lifeline(const Lifeline&) = delete;
  Lifeline& operator=(const Lifeline&) = delete;
  std::weak_ptr<void> lifeline() const { return token_; }

 private:
  std::shared_ptr<char> token_ = std::make_shared<char>();
};

// An SDK event with listeners added and removed by id (the SDKs' += and -=).
template <class... Args>
class Signal {
 public:
  int add(std::function<void(Args...)> fn) {
    slots_.push_back({next_, std::move(fn)});
    return next_++;
  }
  void remove(int id) { std::erase_if(slots_, [id](auto& s) { return s.first == id; }); }
  void clear() { slots_.clear(); }
  bool empty() const { return slots_.empty(); }
  void operator()(Args... args) const {
    auto copy = slots_;  // a listener may remove itself
    for (auto& s : copy) s.second(args...);
  }

 private:
  std::vector<std::pair<int, std::function<void(Args...)>>> slots_;
  int next_ = 1;
};

// Runs `fn` on the main loop once `seconds` of game time have passed, unless `alive` expired.
void after(double seconds, std::weak_ptr<void> alive, std::function<void()> fn);

// Decides a load by `network`'s profile and reports it after the profile's load delay:
// done(true, "") when it fills, done(false, message) when not.
void simulate_load(const char* network, std::weak_ptr<void> alive, std::function<void(bool fills, const std::string& failure)> done);

// Shows a full-screen ad. With a drawing backend it is a card (network name, countdown, close,
// and skip for rewarded videos) that a person ends; otherwise it ends by itself after the
// profile's show time with the profile's outcome.
void present(const std::string& network, bool rewarded, const AdProfile& profile, std::weak_ptr<void> alive,
             std::function<void(Outcome)> done);

// Whether a full-screen ad covers the game now: a card until it is closed, or a show without a
// drawing backend until its show time has passed (while the listener lives). The game's music
// waits under it.
bool full_screen_ad_shown();

// Banners. A banner is a strip of the view in canvas units (1280 x 720, origin at the centre,
// y up); one banner unit (the networks' dp) is one canvas unit, so a standard 320 x 50 banner is a
// strip of 320 x 50. `across` is 0 at the left edge, 0.5 centred, 1 at the right; `down` is 0 at
// the top, 1 at the bottom.
Rect banner_strip(float width, float height, float across, float down);
// With a drawing backend a shown banner is drawn as a strip that says it is an advertisement,
// above the game and below the full-screen card. `owner` is the SDK's banner object; one strip
// per owner, shown again at a new place when asked.
void show_banner(const void* owner, const std::string& network, const Rect& strip);
void hide_banner(const void* owner);
// The strips shown now (drawn or not), for tests.
std::vector<Rect> shown_banners();

// One SDK call or event, for tests and the event stream: {"network", "call", ...fields}.
void journal(const std::string& network, const std::string& call, nlohmann::json fields = nlohmann::json::object());
const std::vector<nlohmann::json>& journal_entries();
// Drops pending events, the journal and the card (a new run or test).
void reset_simulation();

}  // namespace eng::adsdk
