/*
 * Turns a page choice or a ready-made address into one link the engine may open. The settings are
 * read from the data file on first use and kept in one shared slot, which set_settings can fill
 * beforehand or replace later. A page goes through address, which fills its template and checks
 * the result, then through open_address, which checks again and hands the opening to the grown-up
 * gate as a callback. Each failed build or check ends in one log line and an empty or false
 * result, so callers need no message of their own.
 */
#include "core/Links.h"

#include <array>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/GrownUpGate.h"
#include "platform/base/data_file.h"
#include "platform/base/link_text.h"
#include "platform/log/log.h"
#include "platform/net/http.h"
#include "platform/scene/engine.h"

namespace Links {

namespace {

constexpr std::string_view kSlot = "{id}";
constexpr std::array<std::string_view, 3> kSchemes = {"https://", "market://", "itms-apps://"};

struct Field {
  const char* key;
  std::string Settings::*member;
};
// Both passes of load use this table: the first reads these keys, the second rejects a key that is
// not here. A new setting therefore needs its row, or a file that holds it fails to load.
constexpr std::array<Field, 6> kFields = {{
    {"package", &Settings::package},
    {"developer", &Settings::developer},
    {"crossPromoPackage", &Settings::crossPromoPackage},
    {"appPage", &Settings::appPage},
    {"developerPage", &Settings::developerPage},
    {"privacyPage", &Settings::privacyPage},
}};

// Empty means nothing has been loaded or set yet, which is what makes settings read the file.
std::optional<Settings>& current() {
  static std::optional<Settings> s;
  return s;
}

// An address as it may be logged: control characters would garble the log line.
std::string printable(std::string_view url) {
  std::string out(url.substr(0, 200));
  // The cast matters where char is signed: bytes from 0x80 up would be negative, count as below
  // 0x20 and turn into '?', spoiling UTF-8 text.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

std::string not_allowed(std::string_view url) {
  std::string why = "'";
  why += printable(url);
  why += "' is not an https or store address";
  return why;
}

void refuse(std::string_view what, std::string_view why) {
  eng::log_line("link refused: " + std::string(what) + ": " + std::string(why));
}

const char* page_name(Page p) {
  switch (p) {
    case Page::App: return "app page";
    case Page::Developer: return "developer page";
    case Page::CrossPromo: return "cross-promoted game";
    case Page::Privacy: return "privacy page";
  }
  return "link";
}

// The template with its one "{id}" slot filled by the encoded value.
std::optional<std::string> fill(Page page, const std::string& pattern, const std::string& value, const char* value_name) {
  if (value.empty()) {
    refuse(page_name(page), std::string("no ") + value_name + " is set");
    return std::nullopt;
  }
  std::size_t at = pattern.find(kSlot);
  if (at == std::string::npos || pattern.find(kSlot, at + 1) != std::string::npos) {
    refuse(page_name(page), "its template '" + printable(pattern) + "' needs exactly one " + std::string(kSlot));
    return std::nullopt;
  }
  std::string url = pattern;
  url.replace(at, kSlot.size(), eng::net::url_escape(value));
  return url;
}

}  // namespace

std::optional<Settings> load(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Settings> {
    if (error) *error = file.string() + ": " + why;
    return std::nullopt;
  };
  std::ifstream in(file);
  if (!in) return fail("cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
  // catches along with an array or a bare number.
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  Settings s;
  for (const Field& f : kFields) {
    auto it = j.find(f.key);
    // A key left out is no error here: its setting stays empty, and the link that needs it is
    // refused when asked for.
    if (it == j.end()) continue;
    if (!it->is_string()) return fail(std::string("\"") + f.key + "\" must be text");
    s.*f.member = it->get<std::string>();
  }
  // A misspelt key fails the whole file, so that it is noticed instead of leaving a setting
  // silently empty.
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const Field& f : kFields) known |= it.key() == f.key;
    if (!known) return fail("unknown key \"" + it.key() + "\"");
  }
  return s;
}

Settings& settings() {
  if (!current()) {
    std::string error = std::string(kDataFile) + ": not found beside the game";
    std::filesystem::path file = eng::find_data_file(kDataFile);
    if (!file.empty()) current() = load(file, &error);
    if (!current()) {
      eng::log_line("links: " + error + "; no outside link opens");
      // Empty settings are stored after a failure so that the slot counts as filled: the file is
      // not tried again and the line above is logged once.
      current() = Settings{};
    }
  }
  return *current();
}

void set_settings(Settings s) { current() = std::move(s); }

bool allowed(std::string_view url) {
  bool scheme = false;
  for (std::string_view s : kSchemes) scheme |= url.size() > s.size() && url.substr(0, s.size()) == s;
  if (!scheme) return false;
  return eng::plain_link_text(url);
}

std::optional<std::string> address(Page page) {
  const Settings& s = settings();
  std::optional<std::string> url;
  switch (page) {
    case Page::App: url = fill(page, s.appPage, s.package, "package identifier"); break;
    case Page::Developer: url = fill(page, s.developerPage, s.developer, "developer name"); break;
    case Page::CrossPromo: url = fill(page, s.appPage, s.crossPromoPackage, "cross-promoted package"); break;
    case Page::Privacy:
      if (s.privacyPage.empty()) refuse(page_name(page), "no address is set");
      else url = s.privacyPage;
      break;
  }
  if (!url) return std::nullopt;
  // Checked after filling, because the templates and the privacy address come from the data file
  // and could hold another scheme.
  if (!allowed(*url)) {
    refuse(page_name(page), not_allowed(*url));
    return std::nullopt;
  }
  return url;
}

bool open_address(std::string_view url, std::function<void()> opened) {
  if (!allowed(url)) {
    refuse("address", not_allowed(url));
    return false;
  }
  if (!eng::Engine::current()) return false;
  // The callback owns a copy of the address, since the caller's view may be gone by the time the
  // gate runs it. The engine is looked up again then for the same reason.
  return GrownUpGate::ask([address = std::string(url), opened = std::move(opened)] {
    if (eng::Engine* e = eng::Engine::current()) e->open_link(address);
    if (opened) opened();
  });
}

bool open(Page page, std::function<void()> opened) {
  std::optional<std::string> url = address(page);
  return url && open_address(*url, std::move(opened));
}

}  // namespace Links
