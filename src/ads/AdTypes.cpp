/*
 * Translates ad configuration between JSON and AdConfiguration, in two forms that treat mistakes
 * differently. apply_document overlays a document with snake_case keys on a configuration the
 * caller already holds: it refuses a few errors outright and turns the others into defaults or
 * notes. configuration_from_json builds a fresh configuration from keys that equal the field names
 * and throws on an unknown name or a value it cannot convert; configuration_to_json writes that
 * same form. Both readers resolve enumerations through enum_lookup and the Members name tables,
 * which enum_name also writes from. redact_document stands apart and turns document text into
 * something fit to print, with values under secret-looking keys masked.
 */
#include "ads/AdTypes.h"

#include "platform/base/json_nesting.h"

#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace VantorStudio {
namespace {

using nlohmann::json;

// The primary template is only declared, so using an enumeration without a name table fails to
// compile. A name's position is the enumerator's numeric value, because lookups cast the index
// straight to E: reordering a table changes what names and numbers mean.
template <class E> struct Members;
template <> struct Members<Platform> { static constexpr std::array<std::string_view, 2> names{"Google", "Apple"}; };
template <> struct Members<AdShowMechanism> { static constexpr std::array<std::string_view, 2> names{"Priority", "RoundRobin"}; };
template <> struct Members<SceneName> {
  static constexpr std::array<std::string_view, 8> names{"MainMenu", "LevelSelection", "PlayerSelection", "Gameplay",
                                                          "Loading", "ExtraScene1", "ExtraScene2", "ExtraScene3"};
};
template <> struct Members<BannerAdNetwork> { static constexpr std::array<std::string_view, 4> names{"None", "Admob", "Applovin", "Facebook"}; };
template <> struct Members<BannerAdSize> { static constexpr std::array<std::string_view, 3> names{"StandardBanner", "LargeBanner", "SmartBanner"}; };
template <> struct Members<BannerAdPosition> {
  static constexpr std::array<std::string_view, 6> names{"Top", "TopLeft", "TopRight", "Bottom", "BottomLeft", "BottomRight"};
};
template <> struct Members<InterstitialAdNetwork> {
  static constexpr std::array<std::string_view, 6> names{"None", "Admob", "Rivex", "Chartboost", "Applovin", "Facebook"};
};
// Rewarded networks share the interstitial table, so both enumerations must keep the same
// numbering.
template <> struct Members<RewardedVideoAdNetwork> : Members<InterstitialAdNetwork> {};

// The casts to unsigned char matter: std::tolower is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A whole 32-bit integer in text, with optional surrounding blanks and sign.
std::optional<std::int32_t> parse_int32(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // std::from_chars accepts a leading minus but not a plus, so the plus is dropped by hand.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Stopping before the end means trailing text, as in "12abc" or "3.5"; an error code covers text
  // with no digits and values out of range, such as "3000000000".
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Takes an integer, or a string holding one, if it fits 32 bits. Booleans and floating-point
// numbers give nullopt, even 1.0.
std::optional<std::int32_t> json_int32(const json& j) {
  if (j.is_number_integer()) {
    // Unsigned values need their own test: read as int64_t, 18446744073709551615 would turn into
    // -1 and pass the range check below.
    if (j.is_number_unsigned()) {
      auto u = j.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
      return static_cast<std::int32_t>(u);
    }
    auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(v);
  }
  if (j.is_string()) return parse_int32(j.get_ref<const std::string&>());
  return std::nullopt;
}

// Finds the enumerator by name in any letter case, or by number. With the interstitial table
// "applovin", 4 and "4" all give index 4, while 9 or an unlisted name gives nullopt. Callers
// decide whether that becomes a default or an error.
template <class E> std::optional<E> enum_lookup(const json& j) {
  constexpr auto& names = Members<E>::names;
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    for (std::size_t i = 0; i < names.size(); ++i)
      if (same_ignoring_case(s, names[i])) return static_cast<E>(i);
  }
  // A string that matched no name also gets here, which is how digits in quotes are accepted.
  if (auto n = json_int32(j); n && *n >= 0 && static_cast<std::size_t>(*n) < names.size()) return static_cast<E>(*n);
  return std::nullopt;
}

// Unknown entries become the enumerator with value 0 rather than being dropped, so the list keeps
// its length and order. Anything but an array gives an empty list.
template <class E> std::vector<E> enum_list(const json& j) {
  std::vector<E> out;
  if (!j.is_array()) return out;
  for (const auto& v : j) out.push_back(enum_from_json<E>(v));
  return out;
}

// Returns a pointer into obj, or nullptr when the key is absent; it is valid only while obj lives
// and is not changed.
const json* member(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// A missing key and an unknown value end the same way, as the enumerator with value 0.
template <class E> E enum_at(const json& obj, const char* key) {
  const json* v = member(obj, key);
  return v ? enum_from_json<E>(*v) : E{};
}

// Never fails: an element that is not an object yields a default Scene, which apply_document still
// appends, so later scenes keep their positions.
Scene scene_from_document(const json& j) {
  Scene s;
  if (!j.is_object()) return s;
  s.name = enum_at<SceneName>(j, "name");
  s.bannerAd = enum_at<BannerAdNetwork>(j, "banner_ad");
  s.bannerAdSize = enum_at<BannerAdSize>(j, "banner_ad_size");
  s.bannerAdPosition = enum_at<BannerAdPosition>(j, "banner_ad_position");
  if (const json* v = member(j, "interstitial_sequence")) s.interstitialAdSequence = enum_list<InterstitialAdNetwork>(*v);
  s.failOverInterstitialAd = enum_at<InterstitialAdNetwork>(j, "failover_interstitial");
  if (const json* v = member(j, "rewarded_sequence")) s.rewardedVideoAdSequence = enum_list<RewardedVideoAdNetwork>(*v);
  s.failOverRewardedAd = enum_at<RewardedVideoAdNetwork>(j, "failover_rewarded");
  return s;
}

// Ties a network and key in the document to the AdIds field they fill, through a pointer to
// member.
struct IdKey {
  const char* network;
  const char* key;
  std::string AdIds::*field;
};
// Rows of one network must stay together, since apply_ids compares each row with the one before it
// to report a malformed network once. admobPublisherId has no row, so a document cannot change it.
constexpr IdKey kIdKeys[] = {
    {"Admob", "app_id", &AdIds::admobAppId},
    {"Admob", "ad_unit_banner", &AdIds::admobBannerId},
    {"Admob", "ad_unit_interstitial", &AdIds::admobInterstitialId},
    {"Admob", "ad_unit_rewarded", &AdIds::admobRewardedVideoId},
    {"Rivex", "app_id", &AdIds::rivexAdsGameId},
    {"Rivex", "ad_unit_interstitial", &AdIds::rivexAdsInterstitialPlacementId},
    {"Rivex", "ad_unit_rewarded", &AdIds::rivexAdsRewardedPlacementId},
    {"Applovin", "sdk_key", &AdIds::applovinSdkKey},
    {"Facebook", "app_id", &AdIds::facebookAppId},
    {"Facebook", "ad_unit_banner", &AdIds::facebookBannerId},
    {"Facebook", "ad_unit_interstitial", &AdIds::facebookInterstitialId},
    {"Facebook", "ad_unit_rewarded", &AdIds::facebookRewardedVideoId},
    {"Chartboost", "app_id", &AdIds::chartboostAppId},
    {"Chartboost", "app_signature", &AdIds::chartboostAppSignature},
};

// Overwrites identifiers network by network. A network that is absent or not an object keeps its
// current ones; once its object is present, a key that is missing or not a string clears that
// field. For example, "Facebook" holding only "app_id" sets facebookAppId and empties the three
// Facebook unit identifiers.
void apply_ids(const json& ids, AdIds& out, std::vector<std::string>& notes) {
  if (!ids.is_object()) {
    notes.push_back("\"ids\" is not an object");
    return;
  }
  for (const IdKey& k : kIdKeys) {
    const json* network = member(ids, k.network);
    if (!network) continue;
    if (!network->is_object()) {
      // One note per network, on its first key.
      if (&k == &kIdKeys[0] || std::string_view((&k - 1)->network) != k.network)
        notes.push_back(std::string("\"ids.") + k.network + "\" is not an object");
      continue;
    }
    const json* v = member(*network, k.key);
    if (v && v->is_string()) {
      out.*k.field = v->get<std::string>();
    } else {
      // The note names the key but leaves out the value, and an absent key is cleared without a
      // note.
      if (v) notes.push_back(std::string("\"ids.") + k.network + "." + k.key + "\" is not a text");
      (out.*k.field).clear();
    }
  }
}

}  // namespace

// A value outside the table is written as its decimal number instead of failing.
template <class E> std::string enum_name(E value) {
  auto i = static_cast<std::int32_t>(value);
  constexpr auto& names = Members<E>::names;
  if (i >= 0 && static_cast<std::size_t>(i) < names.size()) return std::string(names[static_cast<std::size_t>(i)]);
  return std::to_string(i);
}

template <class E> E enum_from_json(const nlohmann::json& j) { return enum_lookup<E>(j).value_or(E{}); }

// The template bodies live in this source file, so other translation units can link only against
// the instantiations made here. A new enumeration needs a Members table and a line below.
#define SALON_AD_ENUM(E) \
  template std::string enum_name<E>(E); \
  template E enum_from_json<E>(const nlohmann::json&);
SALON_AD_ENUM(Platform)
SALON_AD_ENUM(AdShowMechanism)
SALON_AD_ENUM(SceneName)
SALON_AD_ENUM(BannerAdNetwork)
SALON_AD_ENUM(BannerAdSize)
SALON_AD_ENUM(BannerAdPosition)
SALON_AD_ENUM(InterstitialAdNetwork)
SALON_AD_ENUM(RewardedVideoAdNetwork)
#undef SALON_AD_ENUM

std::optional<std::string> too_deep(std::string_view text, std::string_view what) {
  // The raw text is scanned before any parsing, so neither reader of documents builds or walks a
  // tree beyond the limit.
  auto at = eng::json_nesting_past(text, kMaxDocumentNesting);
  if (!at) return std::nullopt;
  return std::string(what) + " nests deeper than " + std::to_string(kMaxDocumentNesting) + " levels (at byte " +
         std::to_string(*at) + ")";
}

namespace {
// What a wrong value is, without its content (which may be long, deep, or a key).
std::string kind_of_value(const json& v) {
  if (v.is_number() || v.is_boolean() || v.is_null()) return v.dump();
  return std::string("a JSON ") + v.type_name();
}
}  // namespace

// The early returns all come before the first write to config, so a refused document leaves it
// untouched. After "hide_ads" is accepted nothing stops the run: later problems use defaults or
// add notes, and top-level keys that are absent leave their settings alone.
DocumentOutcome apply_document(std::string_view text, AdConfiguration& config) {
  DocumentOutcome out;
  if (auto deep = too_deep(text, "the document")) {
    out.result = DocumentResult::InvalidJson;
    out.error = *deep;
    return out;
  }
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, a parse failure comes back as a discarded value, which has to be told
  // apart from valid JSON of another type.
  if (doc.is_discarded() || !doc.is_object()) {
    out.result = DocumentResult::InvalidJson;
    out.error = doc.is_discarded() ? "the document is not valid JSON" : "the document is not a JSON object";
    return out;
  }
  // Any non-zero integer hides ads, and "1" in quotes works too. A JSON true is refused, because
  // json_int32 does not take booleans.
  if (const json* v = member(doc, "hide_ads")) {
    auto n = json_int32(*v);
    if (!n) {
      out.result = DocumentResult::BadHideAds;
      out.error = "\"hide_ads\" is not an integer: " + kind_of_value(*v);
      return out;
    }
    config.stopShowingAds = *n != 0;
  }
  // An unknown mechanism does not keep the current one: it becomes the first in the table,
  // Priority.
  if (const json* v = member(doc, "ad_show_mechanism")) config.adShowMechanism = enum_from_json<AdShowMechanism>(*v);
  if (const json* v = member(doc, "scenes")) {
    if (v->is_array()) {
      // The array replaces the whole placement table instead of merging into it, so an empty array
      // leaves no scenes.
      config.scenes.clear();
      for (const auto& e : *v) {
        if (!e.is_object()) out.notes.push_back("a \"scenes\" element is not an object");
        config.scenes.push_back(scene_from_document(e));
      }
    } else {
      out.notes.push_back("\"scenes\" is not an array; the placement table is kept");
    }
  }
  if (const json* v = member(doc, "ids")) apply_ids(*v, config.adIds, out.notes);
  return out;
}

// --- the configuration under its field names -----------------------------------------------------

namespace {

// Starting from json::array() makes an empty list come out as [] rather than null.
template <class E> json names_of(const std::vector<E>& list) {
  json a = json::array();
  for (E e : list) a.push_back(enum_name(e));
  return a;
}

// One list drives both the writer and the reader, and each JSON key is the field's own name
// through #f. A field added here is covered in both directions; renaming one changes the key that
// files must use.
#define SALON_ID_FIELDS(X)                                                                              \
  X(admobPublisherId) X(admobAppId) X(admobBannerId) X(admobInterstitialId) X(admobRewardedVideoId)     \
  X(rivexAdsGameId) X(rivexAdsInterstitialPlacementId) X(rivexAdsRewardedPlacementId) X(chartboostAppId) \
  X(chartboostAppSignature) X(applovinSdkKey) X(facebookAppId) X(facebookBannerId)                        \
  X(facebookInterstitialId) X(facebookRewardedVideoId)

// Authored values must be exact: a wrong name is a mistake in the data file, not a default.
template <class E> E authored_enum(const json& j, const std::string& where) {
  // The lookup is the one documents use, so letter case is ignored and numbers work here too; only
  // the response to a failure differs.
  if (auto e = enum_lookup<E>(j)) return *e;
  throw std::runtime_error(where + ": unknown value " + j.dump());
}

// T comes from the fallback, so the field's own type decides the conversion. Only an absent key
// yields the fallback; a present value that cannot convert throws, with its place in the message.
template <class T> T authored(const json& obj, const char* key, T fallback, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  try {
    return it->template get<T>();
  } catch (const json::exception&) {
    throw std::runtime_error(where + "." + key + ": wrong type " + it->dump());
  }
}

template <class E> E authored_enum_at(const json& obj, const char* key, E fallback, const std::string& where) {
  auto it = obj.find(key);
  return it == obj.end() ? fallback : authored_enum<E>(*it, where + "." + key);
}

// Unlike enum_list, one bad entry rejects everything, and the message points at it, as in
// "scenes[2].interstitialAdSequence[0]".
template <class E> std::vector<E> authored_list(const json& obj, const char* key, const std::string& where) {
  std::vector<E> out;
  auto it = obj.find(key);
  if (it == obj.end()) return out;
  if (!it->is_array()) throw std::runtime_error(where + "." + key + ": not an array");
  for (std::size_t i = 0; i < it->size(); ++i)
    out.push_back(authored_enum<E>((*it)[i], where + "." + key + "[" + std::to_string(i) + "]"));
  return out;
}

}  // namespace

// The keys must match those configuration_from_json looks up, since that reader skips unknown keys
// silently and would fall back to defaults.
json configuration_to_json(const AdConfiguration& c) {
  json scenes = json::array();
  for (const Scene& s : c.scenes)
    scenes.push_back(json{{"name", enum_name(s.name)},
                          {"bannerAd", enum_name(s.bannerAd)},
                          {"bannerAdSize", enum_name(s.bannerAdSize)},
                          {"bannerAdPosition", enum_name(s.bannerAdPosition)},
                          {"interstitialAdSequence", names_of(s.interstitialAdSequence)},
                          {"failOverInterstitialAd", enum_name(s.failOverInterstitialAd)},
                          {"rewardedVideoAdSequence", names_of(s.rewardedVideoAdSequence)},
                          {"failOverRewardedAd", enum_name(s.failOverRewardedAd)}});
  json ids = json::object();
#define X(f) ids[#f] = c.adIds.f;
  SALON_ID_FIELDS(X)
#undef X
  return json{{"appName", c.appName},
              {"bundleIdentifier", c.bundleIdentifier},
              {"appleId", c.appleId},
              {"platform", enum_name(c.platform)},
              {"adShowMechanism", enum_name(c.adShowMechanism)},
              {"stopShowingAds", c.stopShowingAds},
              {"useTestAds", c.useTestAds},
              {"childDirected", c.childDirected},
              {"scenes", scenes},
              {"settings", json{{"retryAfterFailingToLoadAd", c.settings.retryAfterFailingToLoadAd},
                                {"maxRetryCount", c.settings.maxRetryCount},
                                {"retryInterval", c.settings.retryInterval}}},
              {"adIds", ids}};
}

// Fills a local object and returns it only at the end, so a throw never hands the caller a
// half-read configuration. Absent keys keep the defaults of AdConfiguration and Scene.
AdConfiguration configuration_from_json(const json& j) {
  if (!j.is_object()) throw std::runtime_error("the configuration is not a JSON object");
  AdConfiguration c;
  c.appName = authored(j, "appName", c.appName, "");
  c.bundleIdentifier = authored(j, "bundleIdentifier", c.bundleIdentifier, "");
  c.appleId = authored(j, "appleId", c.appleId, "");
  c.platform = authored_enum_at(j, "platform", c.platform, "");
  c.adShowMechanism = authored_enum_at(j, "adShowMechanism", c.adShowMechanism, "");
  c.stopShowingAds = authored(j, "stopShowingAds", c.stopShowingAds, "");
  c.useTestAds = authored(j, "useTestAds", c.useTestAds, "");
  c.childDirected = authored(j, "childDirected", c.childDirected, "");
  if (auto it = j.find("scenes"); it != j.end()) {
    if (!it->is_array()) throw std::runtime_error("scenes: not an array");
    for (std::size_t i = 0; i < it->size(); ++i) {
      const json& e = (*it)[i];
      std::string where = "scenes[" + std::to_string(i) + "]";
      if (!e.is_object()) throw std::runtime_error(where + ": not an object");
      Scene s;
      s.name = authored_enum_at(e, "name", s.name, where);
      s.bannerAd = authored_enum_at(e, "bannerAd", s.bannerAd, where);
      s.bannerAdSize = authored_enum_at(e, "bannerAdSize", s.bannerAdSize, where);
      s.bannerAdPosition = authored_enum_at(e, "bannerAdPosition", s.bannerAdPosition, where);
      s.interstitialAdSequence = authored_list<InterstitialAdNetwork>(e, "interstitialAdSequence", where);
      s.failOverInterstitialAd = authored_enum_at(e, "failOverInterstitialAd", s.failOverInterstitialAd, where);
      s.rewardedVideoAdSequence = authored_list<RewardedVideoAdNetwork>(e, "rewardedVideoAdSequence", where);
      s.failOverRewardedAd = authored_enum_at(e, "failOverRewardedAd", s.failOverRewardedAd, where);
      c.scenes.push_back(std::move(s));
    }
  }
  if (auto it = j.find("settings"); it != j.end()) {
    c.settings.retryAfterFailingToLoadAd = authored(*it, "retryAfterFailingToLoadAd", c.settings.retryAfterFailingToLoadAd, "settings");
    c.settings.maxRetryCount = authored(*it, "maxRetryCount", c.settings.maxRetryCount, "settings");
    c.settings.retryInterval = authored(*it, "retryInterval", c.settings.retryInterval, "settings");
  }
  if (auto it = j.find("adIds"); it != j.end()) {
#define X(f) c.adIds.f = authored(*it, #f, c.adIds.f, "adIds");
    SALON_ID_FIELDS(X)
#undef X
  }
  return c;
}

// Matches the words anywhere in the name, in any case: "sdk_key" and "chartboostAppSignature"
// count, "app_id" does not. It errs towards masking, so "keyword" counts as well.
bool secret_looking(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"key", "signature", "secret", "token", "password"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

// Returns either the document as compact JSON with masked values, or a bracketed line giving the
// size and why it is not shown.
std::string redact_document(std::string_view text) {
  const std::string size = std::to_string(text.size()) + " bytes";
  if (auto deep = too_deep(text, "it")) return "(" + size + ", not shown: " + *deep + ")";
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    // A half-written reply may hold a key: nothing of it is shown.
    std::string where;
    // The first parse gave no reason, so the text is parsed again with exceptions on, just to
    // learn one. Only the byte position is used, because the exception's own message quotes some
    // of the input. parse_error must be caught before its base class json::exception.
    try {
      [[maybe_unused]] json again = json::parse(text);
    } catch (const json::parse_error& e) {
      where = ", reading stopped at byte " + std::to_string(e.byte);
    } catch (const json::exception&) {
      where = ", a number out of range";  // no position for that one
    }
    return "(" + size + ", not shown: not valid JSON" + where + ")";
  }
  // Only a document (an object) is shown: a bare string or number may be a key itself.
  if (!doc.is_object()) return "(" + size + ", not shown: a JSON " + doc.type_name() + ", not a document)";
  // A lambda cannot name itself, so it receives itself as self, and the recursive call needs the
  // return type spelled out. Values are changed in place: {"Applovin":{"sdk_key":"abc"}} becomes
  // {"Applovin":{"sdk_key":"***"}}.
  auto mask = [](json& j, auto& self) -> void {
    if (j.is_object()) {
      for (auto& [k, v] : j.items()) {
        if (secret_looking(k)) v = "***";  // whatever it holds: a list or an object may carry the key too
        else self(v, self);
      }
    } else if (j.is_array()) {
      for (auto& v : j) self(v, self);
    }
  };
  // The recursion goes as deep as the document nests, which the check at the top has already
  // limited.
  mask(doc, mask);
  return doc.dump();
}

}  // namespace VantorStudio
