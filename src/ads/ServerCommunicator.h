#pragma once
#include <string>

#include "platform/time/routine.h"

namespace VantorStudio {

class ServerCommunicator {
 public:
  // The ad service's base address, ending in "/"; empty when the run has none.
  static inline std::string LINK_BASE;
  static constexpr double SERVER_REQUEST_TIME_OUT = 4.0;

  // Fetches this app's placement document into *out (empty when the fetch fails). A routine:
  // the game's frames go on while it waits, for at most SERVER_REQUEST_TIME_OUT seconds.
  static eng::Routine GetNetworkIdsJson(std::string bundleId, std::string platform, std::string* out);
  // Posts the app report as the form field "data" and returns the reply. Waits for the reply, so
  // it is for maintenance commands, never for the game's loop.
  static std::string SyncAppWithServer(const std::string& appDataJson);
};

// Why the app report, which carries the networks' keys, may not go to `url` (empty: it may). It goes
// out only over https or to this machine (127.0.0.1, localhost, ::1 over http).
std::string refusal_to_send_secrets(const std::string& url);

}  // namespace VantorStudio
