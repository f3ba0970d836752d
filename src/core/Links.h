#pragma once
// Every address the game opens outside itself. The addresses are built from settings whose
// authored values live in assets/links/links.json: a page template holds "{id}" where the
// identifier goes, and the identifier is URL-encoded on the way in. Only https addresses and the
// app stores' own schemes are opened; anything else is refused with a log line and nothing opens.
// An address that may open is opened only after the grown-up gate (core/GrownUpGate.h).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Links {

struct Settings {
  std::string package;            // this app's package identifier
  std::string developer;          // the developer's name in the store
  std::string crossPromoPackage;  // the cross-promoted game's package identifier
  std::string appPage;            // store page of an app, "{id}" = its package identifier
  std::string developerPage;      // store page of the developer, "{id}" = the developer's name
  std::string privacyPage;        // the privacy-policy page, opened as it stands
};

enum class Page {
  App,         // this app's store page (rating)
  Developer,   // the developer's other games
  CrossPromo,  // the cross-promoted game's store page
  Privacy,     // the privacy-policy page
};

inline constexpr const char* kDataFile = "assets/links/links.json";

// The settings in use: the data file's on first use (a missing or bad file is logged once and
// every link is then refused).
Settings& settings();
void set_settings(Settings s);
// Reads a links file; nullopt and *error when it is missing or wrong.
std::optional<Settings> load(const std::filesystem::path& file, std::string* error);

// https:// or a store scheme (market://, itms-apps://) with something after it, and no blank or
// control character anywhere.
bool allowed(std::string_view url);
// The page's address, or nullopt with the reason logged.
std::optional<std::string> address(Page page);
// Asks the grown-up gate, then opens the page through the engine's link opener and runs
// `opened`. False (and logged) when the address is refused: then no gate is asked. A wrong answer
// or a closed gate opens nothing and runs nothing.
bool open(Page page, std::function<void()> opened = nullptr);
// Opens an address set elsewhere (a scene's field) under the same check and the same gate.
bool open_address(std::string_view url, std::function<void()> opened = nullptr);

}  // namespace Links
