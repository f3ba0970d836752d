#pragma once
// How a run reaches the ad package: the ad service's address, the authored configuration file and
// the simulated networks' profiles. The app fills them from its command line and environment:
//   --ad-service URL    SALON_AD_SERVICE   base address ending in "/" (none: offline, authored only)
//   --ad-config FILE    SALON_AD_CONFIG    the authored configuration (default assets/ads/ad_config.json
//                                          beside the game's data)
//   --ad-profile TEXT   SALON_AD_PROFILE   simulator profiles, "admob=fill,delay=0.5;applovin=nofill"
// Flags win over the environment. docs/ads.md has the details.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "ads/AdTypes.h"

namespace VantorStudio {

struct AdmobTestUnits;

struct AdSettings {
  std::string service;                 // LINK_BASE; empty: no service
  std::filesystem::path config_file;   // empty: found next to the game
};
AdSettings& ad_settings();

// Reads the three environment variables. Returns the problem with a bad value (that value is
// then ignored), else nullopt.
std::optional<std::string> apply_ad_env();
// One flag ("--ad-service", "--ad-config", "--ad-profile"). false: not one of ours. A bad value
// sets *error.
bool apply_ad_flag(std::string_view flag, std::string_view value, std::string* error);
// Environment first, then any of the three flags in argv (each followed by its value). Other
// arguments are left for the app. Returns the first problem, or nullopt.
std::optional<std::string> apply_ad_flags(int argc, const char* const* argv);

// A usable service base address ("http://" or "https://", ends in "/"), or nullopt.
std::optional<std::string> normalize_service_url(std::string_view url);

// The authored configuration and the network test units, from the data file.
struct AuthoredAds {
  AdConfiguration config;
  std::string admobTestBanner, admobTestInterstitial, admobTestRewarded;
  std::filesystem::path file;
};
// nullopt and *error when the file is missing or wrong.
std::optional<AuthoredAds> load_authored_ads(std::string* error);
// --ad-config's file, else assets/ads/ad_config.json beside the game's data (never the working
// folder's); empty when there is none.
std::filesystem::path find_authored_file();

// Maintenance commands: the authored configuration as the app report (secrets masked unless
// `reveal`), and publishing it to the service at `url`. Both return a process exit code.
int print_app_data_json(std::ostream& out, bool reveal = false);
int sync_app(const std::string& url, std::ostream& out);

// The app report text: the configuration as indented JSON, enumerations by name.
std::string app_data_json(const AdConfiguration& config);

}  // namespace VantorStudio
