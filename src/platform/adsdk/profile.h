#pragma once
// Behaviour profiles of the simulated ad networks. Each network ("admob", "applovin", "facebook",
// "rivex") follows its own profile; tests set them exactly, scenarios with "ad NETWORK PROFILE",
// and a run with SALON_AD_PROFILE or --ad-profile, in the form
//   "admob=fill,delay=0.5;applovin=nofill;facebook=fail=No fill;rivex=skipped"
// ("*" or "all" sets every network). Items: fill, nofill, rate=P (fill probability), delay=S (load
// delay), fail=TEXT (loads fail with TEXT), showfail=TEXT, showraise=TEXT, watched, skipped, closed, show=S
// (seconds a headless ad stays in front).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::adsdk {

// How a full-screen ad that was shown ends: seen to the end, skipped, or dismissed early
// (closed). Only a watched rewarded video earns its reward.
enum class Outcome { Watched, Skipped, Closed };

struct AdProfile {
  bool fill = true;
  double fill_rate = 1.0;   // with fill: probability that a load fills, drawn per network
  double load_delay = 0.0;  // seconds from a load request to its event
  std::string load_error;   // not empty: every load fails with this message
  std::string show_error;   // not empty: showing fails with this message
  std::string show_raise;   // not empty: showing throws this message, as a broken SDK would
  Outcome outcome = Outcome::Watched;
  double show_seconds = 0.5;
  bool operator==(const AdProfile&) const = default;
};

inline constexpr const char* kNetworks[] = {"admob", "applovin", "facebook", "rivex"};

// Throws std::runtime_error when `network`'s profile has showing raise; the ad stays loaded, so
// the SDK raises again on the next try.
void raise_if_show_raises(std::string_view network);

// Reads one network's items ("fill,delay=0.5") over `base`; nullopt and *error on a bad item.
std::optional<AdProfile> parse_profile(std::string_view items, std::string* error, AdProfile base = {});

// The profiles in force, per network, and their seeded fill draws.
class AdProfiles {
 public:
  const AdProfile& get(std::string_view network) const;
  void set(std::string_view network, AdProfile p);  // "*" or "all": every network
  // Applies "net=items;net=items"; false and *error (nothing changed) on a bad part.
  bool apply(std::string_view text, std::string* error);
  void reset();
  // Restarts every network's draws; the same seed repeats the same fills.
  void seed(std::uint64_t s);
  // Whether the next load of `network` fills, by its profile.
  bool draw_fill(std::string_view network);
  // The load failure message when it does not ("No fill" when the profile names none).
  std::string load_failure(std::string_view network) const;

 private:
  struct Entry {
    std::string network;
    AdProfile profile;
    std::uint64_t state = 0;
  };
  Entry& entry(std::string_view network);
  std::vector<Entry> entries_;
  std::uint64_t seed_ = 0x5a10'ad5e'edULL;
};

AdProfiles& profiles();

}  // namespace eng::adsdk
