/*
 * Parses the profile text, keeps one profile per ad network and decides whether a load fills. Text
 * goes through apply, which splits it into networks and hands the items to parse_profile, working
 * on a copy until the whole text is accepted. The simulated SDKs read the result through get. Fill
 * draws use a separate random state per network, derived from one seed, so loads on one network do
 * not shift the draws of another.
 */
#include "platform/adsdk/profile.h"

#include <stdexcept>

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/base/random.h"

namespace eng::adsdk {
namespace {

// Strips spaces and tabs at both ends; other white space stays and makes a name or number invalid.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// strtod, not from_chars: the browser build's library has no floating-point from_chars.
std::optional<double> number(std::string_view s) {
  // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
  std::string text(s);
  // strtod would skip leading white space, and an empty text would pass the end check below as 0,
  // so both are refused here.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // The whole text must be consumed: "0.5s" stops at the s and is refused, as are negative
  // numbers, "inf" and "nan".
  if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0) return std::nullopt;
  return v;
}

// The SplitMix64 generator. It advances the caller's state by a fixed step and returns a mixed
// copy; the unsigned arithmetic is meant to wrap.
std::uint64_t splitmix(std::uint64_t& s) {
  std::uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Xors in a byte, then multiplies, for each character. The result goes into the draw states, so
// changing a constant changes which loads fill in a seeded run.
std::uint64_t name_hash(std::string_view s) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
  return h;
}

bool is_every(std::string_view n) { return n == "*" || n == "all"; }

}  // namespace

void raise_if_show_raises(std::string_view network) {
  const AdProfile& p = profiles().get(network);
  if (!p.show_raise.empty()) throw std::runtime_error(p.show_raise);
}

// Works on its own copy of the base: items that are not named keep the base's values, and a bad
// item leaves the caller's profile alone. Items apply from left to right, so "nofill,rate=0.3"
// ends with fill on at 0.3. Commas always separate items, so a message cannot contain one.
std::optional<AdProfile> parse_profile(std::string_view items, std::string* error, AdProfile p) {
  auto fail = [&](std::string why) -> std::optional<AdProfile> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  while (!items.empty()) {
    std::size_t comma = items.find(',');
    std::string_view item = trim(items.substr(0, comma));
    items = comma == std::string_view::npos ? std::string_view{} : items.substr(comma + 1);
    if (item.empty()) continue;
    // Splits at the first equals sign, so any later one stays part of the value.
    std::size_t eq = item.find('=');
    std::string_view key = trim(item.substr(0, eq));
    std::string_view value = eq == std::string_view::npos ? std::string_view{} : trim(item.substr(eq + 1));
    // Tells "fail=" from "fail": the first has an empty value and gets the default message, the
    // second is an unknown item. In the same way "fill=1" is refused.
    bool has_value = eq != std::string_view::npos;
    // The load error has to go as well, because draw_fill refuses every load while one is set.
    if (!has_value && key == "fill") { p.fill = true; p.load_error.clear(); }
    else if (!has_value && key == "nofill") p.fill = false;
    else if (!has_value && key == "watched") p.outcome = Outcome::Watched;
    else if (!has_value && key == "skipped") p.outcome = Outcome::Skipped;
    else if (!has_value && key == "closed") p.outcome = Outcome::Closed;
    else if (has_value && key == "fail") p.load_error = value.empty() ? "Internal error" : std::string(value);
    else if (has_value && key == "showfail") p.show_error = value.empty() ? "Show failed" : std::string(value);
    else if (has_value && key == "showraise") p.show_raise = value.empty() ? "Show raised" : std::string(value);
    else if (has_value && (key == "delay" || key == "show" || key == "rate")) {
      auto v = number(value);
      // The upper limit is for rate alone: "rate=1.5" is refused, "delay=1.5" is accepted.
      if (!v || (key == "rate" && *v > 1)) return fail("bad number in '" + std::string(item) + "'");
      if (key == "delay") p.load_delay = *v;
      else if (key == "show") p.show_seconds = *v;
      else { p.fill_rate = *v; p.fill = true; }
    } else {
      return fail("unknown profile item '" + std::string(item) + "'");
    }
  }
  return p;
}

// Finds or creates the entry. The reference is good until another entry is added, since the vector
// may then move its contents.
AdProfiles::Entry& AdProfiles::entry(std::string_view network) {
  for (auto& e : entries_)
    if (e.network == network) return e;
  // Mixing the name into the seed gives each network its own sequence, and an entry made late
  // starts where seed() would have put it.
  Entry e{std::string(network), {}, seed_ ^ name_hash(network)};
  entries_.push_back(std::move(e));
  return entries_.back();
}

const AdProfile& AdProfiles::get(std::string_view network) const {
  static const AdProfile fallback;
  for (auto& e : entries_)
    if (e.network == network) return e.profile;
  // An unknown network gets the default profile, and no entry is created for it.
  return fallback;
}

void AdProfiles::set(std::string_view network, AdProfile p) {
  if (is_every(network)) {
    // The wildcard is not stored; it is expanded into one entry for each name in kNetworks.
    for (const char* n : kNetworks) entry(n).profile = p;
    return;
  }
  entry(network).profile = std::move(p);
}

bool AdProfiles::apply(std::string_view text, std::string* error) {
  std::vector<std::pair<std::string, AdProfile>> parsed;
  AdProfiles scratch = *this;  // later parts build on earlier ones
  while (!text.empty()) {
    std::size_t semi = text.find(';');
    std::string_view part = trim(text.substr(0, semi));
    text = semi == std::string_view::npos ? std::string_view{} : text.substr(semi + 1);
    if (part.empty()) continue;
    // The first equals sign ends the network name: "facebook=fail=No fill" gives "facebook" and
    // "fail=No fill".
    std::size_t eq = part.find('=');
    std::string network(trim(part.substr(0, eq)));
    bool known = is_every(network);
    for (const char* n : kNetworks) known = known || network == n;
    if (!known) {
      if (error) *error = "unknown ad network '" + network + "' (admob, applovin, facebook, rivex or *)";
      return false;
    }
    std::string_view items = eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1);
    // A wildcard part reads its items over admob's current profile and gives everyone the result.
    // If admob has a delay of 1, "*=nofill" leaves all networks with no fill and that delay.
    auto p = parse_profile(items, error, scratch.get(is_every(network) ? "admob" : network));
    if (!p) return false;
    scratch.set(network, *p);
  }
  *this = std::move(scratch);
  return true;
}

void AdProfiles::reset() {
  // The draw states go with the entries but seed_ stays, so recreated entries repeat their
  // sequences from the start.
  entries_.clear();
}

void AdProfiles::seed(std::uint64_t s) {
  seed_ = s;
  for (auto& e : entries_) e.state = seed_ ^ name_hash(e.network);
}

bool AdProfiles::draw_fill(std::string_view network) {
  Entry& e = entry(network);
  const AdProfile& p = e.profile;
  // These cases, like a rate of 1 below, return before the generator is touched, so they do not
  // advance the sequence.
  if (!p.fill || !p.load_error.empty()) return false;
  if (p.fill_rate >= 1.0) return true;
  // The top 53 bits, scaled by 2^-53, give a number from 0 up to but not including 1. A rate of 0
  // therefore never fills, and a draw of exactly 0.5 fills at rate 0.6 but not at 0.5.
  double u = static_cast<double>(splitmix(e.state) >> 11) * 0x1.0p-53;
  return u < p.fill_rate;
}

std::string AdProfiles::load_failure(std::string_view network) const {
  const AdProfile& p = get(network);
  return p.load_error.empty() ? "No fill" : p.load_error;
}

AdProfiles& profiles() {
  // The lambda runs on the first call alone, so the seeding and the listener registration happen
  // once.
  static AdProfiles& p = [] () -> AdProfiles& {
    static AdProfiles made;
    // The fills follow the game's seed, so a seeded run repeats them.
    made.seed(random_seed());
    add_reseed_listener([](std::uint64_t s) { made.seed(s); });
    return made;
  }();
  return p;
}

}  // namespace eng::adsdk
