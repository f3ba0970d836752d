/*
 * Settles which ad service and configuration file are used, then loads, prints or reports that
 * configuration. Environment variables and command-line flags pass through one parser that changes
 * process-wide state, the environment first, so a service or file given as a flag replaces it.
 * Loading reads that state to choose its file, so settings must be applied beforehand. Failures
 * travel as text, which the printing and reporting commands turn into exit codes.
 */
#include "ads/AdSettings.h"

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

#include "ads/ServerCommunicator.h"
#include "platform/adsdk/profile.h"
#include "platform/base/data_file.h"

namespace VantorStudio {

namespace fs = std::filesystem;

// Built on first use and shared by every caller, so a change made through the reference is seen
// everywhere.
AdSettings& ad_settings() {
  static AdSettings s;
  return s;
}

std::optional<std::string> normalize_service_url(std::string_view url) {
  std::string u(url);
  if (u.rfind("http://", 0) != 0 && u.rfind("https://", 0) != 0) return std::nullopt;
  if (u.find_first_of(" \t\r\n") != std::string::npos) return std::nullopt;
  if (u.size() <= std::string_view(u.rfind("https://", 0) == 0 ? "https://" : "http://").size()) return std::nullopt;
  if (u.back() != '/') u += '/';
  return u;
}

// True means the flag belongs here, even when its value was bad; only the error text tells the two
// apart. The caller relies on this to skip the value.
bool apply_ad_flag(std::string_view flag, std::string_view value, std::string* error) {
  if (flag == "--ad-service") {
    auto url = normalize_service_url(value);
    if (!url) {
      if (error) *error = "--ad-service needs an http:// or https:// address, not '" + std::string(value) + "'";
      return true;
    }
    ad_settings().service = *url;
    ServerCommunicator::LINK_BASE = *url;
    return true;
  }
  if (flag == "--ad-config") {
    ad_settings().config_file = fs::path(std::string(value));
    return true;
  }
  if (flag == "--ad-profile") {
    std::string why;
    // The profile is applied first in this condition, so it takes effect even when the caller
    // passes no error string.
    if (!eng::adsdk::profiles().apply(value, &why) && error) *error = "--ad-profile: " + why;
    return true;
  }
  return false;
}

// An empty variable counts as unset. The first problem is the one returned, but the later
// variables are still applied.
std::optional<std::string> apply_ad_env() {
  std::optional<std::string> problem;
  auto from_env = [&](const char* var, const char* flag) {
    const char* v = std::getenv(var);
    if (!v || !*v) return;
    std::string error;
    apply_ad_flag(flag, v, &error);
    if (!error.empty() && !problem) problem = std::string(var) + ": " + error;
  };
  from_env("SALON_AD_SERVICE", "--ad-service");
  from_env("SALON_AD_CONFIG", "--ad-config");
  from_env("SALON_AD_PROFILE", "--ad-profile");
  return problem;
}

std::optional<std::string> apply_ad_flags(int argc, const char* const* argv) {
  std::optional<std::string> problem = apply_ad_env();
  for (int i = 1; i + 1 < argc; ++i) {
    std::string error;
    if (apply_ad_flag(argv[i], argv[i + 1], &error)) {
      if (!error.empty() && !problem) problem = error;
      // Steps over the value, so that it is not read as a flag itself.
      ++i;
    }
  }
  return problem;
}

namespace {
const fs::path kAuthoredFile = fs::path("assets") / "ads" / "ad_config.json";
}  // namespace

// A file named in the settings is returned without checking that it exists; load_authored_ads
// finds that out when it opens it.
fs::path find_authored_file() {
  if (!ad_settings().config_file.empty()) return ad_settings().config_file;
  return eng::find_data_file(kAuthoredFile);
}

std::optional<AuthoredAds> load_authored_ads(std::string* error) {
  AuthoredAds out;
  out.file = find_authored_file();
  if (out.file.empty()) {
    // Never the working folder's copy: a stray file there must not replace the game's placements.
    if (error) *error = "none found beside the game's data (" + kAuthoredFile.string() + "; --ad-config FILE names one)";
    return std::nullopt;
  }
  std::ifstream in(out.file);
  if (!in) {
    if (error) *error = "cannot read " + out.file.string();
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  // Nesting is checked on the raw text, before a JSON tree is built from it.
  if (auto deep = too_deep(text.str(), out.file.string())) {
    if (error) *error = *deep;
    return std::nullopt;
  }
  // With exceptions turned off, bad syntax gives a discarded value instead of a throw.
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded()) {
    if (error) *error = out.file.string() + ": not valid JSON";
    return std::nullopt;
  }
  try {
    out.config = configuration_from_json(j);
    // This section is optional, and a missing key in it gives an empty string. A value of the
    // wrong type throws and is reported by the catch below.
    if (auto it = j.find("admobTestAdUnits"); it != j.end()) {
      out.admobTestBanner = it->value("banner", "");
      out.admobTestInterstitial = it->value("interstitial", "");
      out.admobTestRewarded = it->value("rewarded", "");
    }
  } catch (const std::exception& e) {
    if (error) *error = out.file.string() + ": " + e.what();
    return std::nullopt;
  }
  return out;
}

std::string app_data_json(const AdConfiguration& config) { return configuration_to_json(config).dump(4); }

int print_app_data_json(std::ostream& out, bool reveal) {
  std::string error;
  auto authored = load_authored_ads(&error);
  if (!authored) {
    out << "ERROR: " << error << "\n";
    return 1;
  }
  std::string text = app_data_json(authored->config);
  // The redacted text is parsed and dumped again so that it has the same four-space indent as the
  // revealed one.
  out << (reveal ? text : nlohmann::json::parse(redact_document(text)).dump(4)) << "\n";
  return 0;
}

// Returns 2 for a bad address, and 1 when the configuration does not load or the reply is empty.
// The new base address stays in force after the call.
int sync_app(const std::string& url, std::ostream& out) {
  auto base = normalize_service_url(url);
  if (!base) {
    out << "ERROR: not an http:// or https:// address: " << url << "\n";
    return 2;
  }
  std::string error;
  auto authored = load_authored_ads(&error);
  if (!authored) {
    out << "ERROR: " << error << "\n";
    return 1;
  }
  ServerCommunicator::LINK_BASE = *base;
  std::string reply = ServerCommunicator::SyncAppWithServer(app_data_json(authored->config));
  if (reply.empty()) {
    out << "ERROR: the service did not accept the report\n";
    return 1;
  }
  out << reply << "\n";
  return 0;
}

}  // namespace VantorStudio
